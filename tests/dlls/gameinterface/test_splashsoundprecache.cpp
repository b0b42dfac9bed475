// End to end through the host: a level holding an "env_splash" has the water
// sounds precached at its start, as the sound resource list written under
// "-makereslists" shows; the chat sound joins them only when the game has
// more than one client slot.
#include "gamecopytest.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr const char *SPLASH_MAP = R"({
"classname" "worldspawn"
	{
		box ( -256 -256 -16 ) ( 256 256 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-100 0 0"
}
{
"classname" "env_splash"
"targetname" "splash"
"origin" "0 0 32"
"scale" "4"
}
)";

class SplashSoundPrecacheTest : public GameCopyTest
{
protected:
	// The sound-script names precached for the level, in the list's order.
	std::vector<std::string> PrecachedNames(const std::string &options)
	{
		std::ofstream(m_GameDir.Path() / "maps" / "splash_test.map") << SPLASH_MAP;
		Run(options + " -makereslists +map splash_test -ticks 2");
		std::vector<std::string> names;
		std::ifstream list(m_GameDir.Path() / "reslists" / "splash_test.snd");
		std::string line;
		while (std::getline(list, line))
		{
			if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
				names.push_back(line.substr(1, line.size() - 2));
		}
		return names;
	}
	static bool Holds(const std::vector<std::string> &names, const char *pszName)
	{
		return std::find(names.begin(), names.end(), pszName) != names.end();
	}
};
} // namespace

TEST_F(SplashSoundPrecacheTest, TheWaterSoundsArePrecachedAtLevelStartAndTheChatSoundOnlyForSeveralPlayers)
{
	const struct
	{
		const char *m_pszOptions;
		bool m_bChat;
	} cases[] = {{"-maxplayers 1", false}, {"-maxplayers 2", true}};
	for (const auto &c : cases)
	{
		const std::vector<std::string> names = PrecachedNames(c.m_pszOptions);
		ASSERT_FALSE(names.empty()) << c.m_pszOptions << "\n" << m_Output;
		for (const char *pszName : {"Underwater.BulletImpact", "Physics.WaterSplash", "Splash.SplashSound"})
			EXPECT_TRUE(Holds(names, pszName)) << pszName << " with " << c.m_pszOptions;
		EXPECT_EQ(Holds(names, "HudChat.Message"), c.m_bChat) << c.m_pszOptions;
	}
}

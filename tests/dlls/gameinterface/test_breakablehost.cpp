// End to end through the host: a 32-unit wooden crate (health 20) 48 units
// from an explosion of magnitude 100 breaks at the explosion's tick: seven
// "breakmodel" pieces ((64 * 32 + 1024) / 432) follow the explosion, the
// wood break sound plays, and the crate is gone.
#include "gamecopytest.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char *CRATE_MAP = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-200 0 0"
}
{
"classname" "func_breakable"
"targetname" "crate"
"health" "20"
"material" "1"
	{
		box ( 32 -16 0 ) ( 64 16 32 )
		surface "wood/crate"
	}
}
{
"classname" "env_explosion"
"targetname" "boom"
"origin" "0 0 16"
"iMagnitude" "100"
}
)";
constexpr int CRATE_PIECES = (64 * 32 + 1024) / 432;

class BreakableHostTest : public GameCopyTest
{
protected:
	struct logged_t
	{
		int m_nTick;
		std::string m_Text;
	};
	// The temporary-entity tables and sound entries of the logs, in order, with their ticks.
	std::vector<logged_t> Logged() const
	{
		std::vector<logged_t> logged;
		std::istringstream stream(m_Output);
		std::string line;
		while (std::getline(stream, line))
		{
			int tick = 0;
			char szWord[64] = {};
			if (sscanf(line.c_str(), " tick %d %63s", &tick, szWord) != 2)
				continue;
			const std::string word = szWord;
			if (word.rfind("DT_", 0) == 0)
				logged.push_back({tick, word});
			else if (word == "emit")
			{
				const size_t open = line.find('(');
				const size_t close = line.find(')', open);
				if (open != std::string::npos && close != std::string::npos)
					logged.push_back({tick, line.substr(open + 1, close - open - 1)});
			}
		}
		return logged;
	}
};
} // namespace

TEST_F(BreakableHostTest, AnExplosionBreaksAWoodenCrateIntoItsPiecesWithItsSound)
{
	std::ofstream(m_GameDir.Path() / "maps" / "crate_test.map") << CRATE_MAP;
	Run("+map crate_test +sv_cheats 1 +developer 2 +ent_fire boom Explode -ticks 20 +te_log +sound_log +entities");

	const std::vector<logged_t> logged = Logged();
	int explosionTick = -1;
	int pieces = 0;
	bool crateSound = false;
	for (const logged_t &entry : logged)
	{
		if (entry.m_Text == "DT_TEExplosion")
			explosionTick = entry.m_nTick;
		else if (entry.m_Text == "DT_TEBreakModel")
		{
			EXPECT_EQ(entry.m_nTick, explosionTick) << "pieces come after the explosion, at its tick";
			++pieces;
		}
		else if (entry.m_Text == "Breakable.Crate")
		{
			EXPECT_EQ(entry.m_nTick, explosionTick);
			crateSound = true;
		}
	}
	ASSERT_GE(explosionTick, 0) << m_Output;
	EXPECT_EQ(pieces, CRATE_PIECES);
	EXPECT_TRUE(crateSound);
	EXPECT_EQ(m_Output.find(" crate "), std::string::npos) << "the crate is gone from the listing";
	EXPECT_NE(m_Output.find(" boom "), std::string::npos);
}

// End to end through the host: the lighting sample level. The lamp's style 32
// is "a" at spawn and brightens a letter every 7 ticks after "FadeToPattern m";
// the fader's "Fade" reaches the player in the tick its input ran; the
// player's fog and sky come from the fog controller and the sky camera; the
// unparented spotlight made its beam and end once.
#include "gamecopytest.h"
#include "support/outputlines.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct LightDemoStyleChange
{
	int m_nTick;
	int m_nStyle;
	std::string m_Pattern;
};

std::vector<LightDemoStyleChange> LightDemoStyleChanges(const std::string &output)
{
	std::vector<LightDemoStyleChange> changes;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		int tick = 0;
		int style = 0;
		char szPattern[128] = {};
		if (sscanf(line.c_str(), "tick %d: style %d \"%127[^\"]\"", &tick, &style, szPattern) >= 2 &&
			line.find(": style ") != std::string::npos)
			changes.push_back({tick, style, szPattern});
	}
	return changes;
}

} // namespace

class LightDemoTest : public GameCopyTest
{
};

TEST_F(LightDemoTest, TheLampFadesTheFaderFadesAndThePlayerGetsFogAndSky)
{
	Run("+map light_demo +sv_cheats 1 +ent_fire lamp FadeToPattern m +ent_fire fader Fade -ticks 100 "
		"+lightstyle_log +usermsg_log +dump_entity 1 +entities");
	ASSERT_NE(m_Output.find("Ran 100 ticks"), std::string::npos) << m_Output;

	std::vector<LightDemoStyleChange> lamp;
	for (const LightDemoStyleChange &change : LightDemoStyleChanges(m_Output))
	{
		if (change.m_nStyle == 32)
			lamp.push_back(change);
	}
	ASSERT_EQ(lamp.size(), 13u) << m_Output;
	EXPECT_EQ(lamp[0].m_Pattern, "a");
	const int firstStep = lamp[1].m_nTick;
	for (size_t step = 1; step < lamp.size(); ++step)
	{
		EXPECT_EQ(lamp[step].m_Pattern, std::string(1, static_cast<char>('a' + step))) << step;
		EXPECT_EQ(lamp[step].m_nTick, firstStep + 7 * static_cast<int>(step - 1)) << step;
	}
	EXPECT_EQ(lamp.back().m_nTick - firstStep, 77);

	// The inputs ran in one tick; the fade's first step is its next.
	const std::string fade = "tick " + std::to_string(firstStep - 1) +
							 " user Fade to 1: duration=1024 hold=512 flags=18 r=255 g=0 b=0 a=255";
	EXPECT_EQ(testsupport::LinesWith(m_Output, fade).size(), 1u) << m_Output;

	EXPECT_EQ(testsupport::LinesWith(m_Output, "localdata.m_Local.m_fog.enable = 1").size(), 1u) << m_Output;
	EXPECT_EQ(testsupport::LinesWith(m_Output, "localdata.m_Local.m_fog.start = 100").size(), 1u);
	EXPECT_EQ(testsupport::LinesWith(m_Output, "localdata.m_Local.m_fog.end = 2000").size(), 1u);
	EXPECT_EQ(testsupport::LinesWith(m_Output, "localdata.m_Local.m_skybox3d.scale = 16").size(), 1u);

	EXPECT_EQ(testsupport::LinesWith(m_Output, " spotlight_end ").size(), 1u) << m_Output;
	EXPECT_EQ(testsupport::LinesWith(m_Output, " beam ").size(), 1u) << m_Output;
}

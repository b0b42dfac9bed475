// "map_check" run through the host executable, on the sample game's demo level
// and on the broken sample levels of the tests.
#include "support/testsupport.h"

#include <gtest/gtest.h>

using testsupport::BinDir;
using testsupport::RunProcess;

namespace
{
// Runs the host as a separate process with "+map_check" and judges it by what a user sees, its
// exit code and printed text. A sound level must exit 0 and list its contents with source lines; a
// broken one must exit 1 and name the cause.
testsupport::ProcessResult MapCheck(const std::string &gameDir, const std::string &level)
{
	return RunProcess({BinDir() + "/vantira", "-game", gameDir, "+map_check", level});
}

TEST(MapCheckTest, TheDemoLevelPrintsItsBrushesModelsAndEntities)
{
	testsupport::ProcessResult result = MapCheck(VANTIRA_GAME_DIR, "demo");
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("maps/demo.map: 12 world brushes, 2 brush models, 7 entities"), std::string::npos) << out;
	EXPECT_NE(out.find("line 56: water, 6 faces, (256 256 0) - (480 480 32), surface \"water/basin\""),
			  std::string::npos)
		<< out;
	// The door's box is given relative to the point after "around": z -56 to 56 around 56 spans
	// heights 0 to 112 in the level.
	EXPECT_NE(out.find(" *1: func_door \"door1\" (line 78), 1 brush, (-32 -4 -56) - (32 4 56) around (0 -256 56)"),
			  std::string::npos)
		<< out;
	EXPECT_NE(out.find("  6: prop_physics (line 105), model models/props/crate_physics.mdl"), std::string::npos) << out;
}

TEST(MapCheckTest, BrokenLevelsGiveFileAndLineAndExitOne)
{
	struct Case
	{
		const char *m_pszLevel;
		const char *m_pszMessage;
	};
	// The first four levels fail while being parsed, so their messages carry a line number; the
	// last two fail before any text is read and have none. The "1O" ends in a letter O, not a
	// zero.
	const Case cases[] = {
		{"broken_number", "maps/broken_number.map:5: expected a number, found \"1O\"\n"},
		{"broken_brace", "maps/broken_brace.map:5: the entity opened here has no closing '}'\n"},
		{"broken_open", "maps/broken_open.map:4: the brush is not closed or reaches past the world limit of 32768 units\n"},
		{"broken_noclass", "maps/broken_noclass.map:4: the entity has no \"classname\"\n"},
		{"missing", "maps/missing.map: cannot read the file: not found inside the game directory\n"},
		{"../cfg/autoexec", "\"../cfg/autoexec\": level names must stay inside maps/\n"},
	};
	for (const Case &c : cases)
	{
		testsupport::ProcessResult result = MapCheck(VANTIRA_ENGINE_TEST_GAME_DIR, c.m_pszLevel);
		EXPECT_EQ(result.m_nExitCode, 1) << c.m_pszLevel << "\n" << result.m_Output;
		// Searched for, not compared whole, so other host output does not matter.
		EXPECT_NE(result.m_Output.find(c.m_pszMessage), std::string::npos) << c.m_pszLevel << "\n" << result.m_Output;
	}
}
} // namespace

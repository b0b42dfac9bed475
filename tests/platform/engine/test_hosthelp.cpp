// "help", "help NAME", "vantira --help" and "-help", and the keys "ent_info"
// prints, run through the host.
#include "hostprocessfixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Starts the host as a process of its own with help words on its command line and checks the text
// it prints. The fixture adds nothing to its base and only gives the tests a suite name. The
// checks look for fragments of the output, so other text around them may change freely, while a
// reworded help line or heading named here breaks a test.
class HostHelpTest : public HostProcessTest
{
};

TEST_F(HostHelpTest, HelpListsTheOptionsAndTheCommandsByGroupWithTheirHelp)
{
	const testsupport::ProcessResult result = Host({"-game", "game", "+help", "+quit"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	const char *const lines[] = {
		"Options:\n",
		"  -ticks N                     Run the level N ticks of 0.015 s, then the \"+\" commands written after it, "
		"and end.\n",
		"Host commands:\n",
		"  class_reference              Print every entity class of the game by family",
		"  map_check                    Load maps/NAME.map, print its brushes, brush models and entities, and report",
		"Server library commands:\n",
		"  ent_info                     Usage: ent_info <class name>\n",
		"Variables:\n",
	};
	// The search position moves on with each match, so the headings and entries must come in this
	// order. After a miss it stays where it was, so the later lines are still looked for and
	// reported on their own.
	size_t at = 0;
	for (const char *pszLine : lines)
	{
		const size_t found = out.find(pszLine, at);
		EXPECT_NE(found, std::string::npos) << pszLine << "\n" << out;
		at = found == std::string::npos ? at : found;
	}
}

TEST_F(HostHelpTest, HelpNameDescribesOneEntry)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+help", "map_check", "+help", "developer", "+help", "no_such_thing", "+quit"});
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("\"map_check\" (command)\n - Load maps/NAME.map, print its brushes"), std::string::npos) << out;
	EXPECT_NE(out.find("\"developer\" = \""), std::string::npos) << out;
	EXPECT_NE(out.find("help: no command or variable is named \"no_such_thing\""), std::string::npos) << out;
	// "Options:" heads the full listing, so its absence shows that a name after "help" replaces
	// the listing.
	EXPECT_EQ(out.find("Options:"), std::string::npos) << out;
}

TEST_F(HostHelpTest, TheHelpOptionsPrintTheHelpAndEnd)
{
	for (const char *pszOption : {"--help", "-help"})
	{
		SCOPED_TRACE(pszOption);
		// The level name serves as a marker: it must not turn up in the output, as it would in a
		// message about that level.
		const testsupport::ProcessResult result = Host({"-game", "game", pszOption, "+map", "nothing_here"});
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_NE(result.m_Output.find("Options:\n  -game DIR"), std::string::npos) << result.m_Output;
		EXPECT_NE(result.m_Output.find("  map_check  "), std::string::npos) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("nothing_here"), std::string::npos) << result.m_Output;
	}
}

TEST_F(HostHelpTest, EntInfoPrintsTheKeysWithTheirTypes)
{
	const testsupport::ProcessResult result = Host(
		{"-game", VANTIRA_GAME_DIR, "+map", "spine_demo", "+sv_cheats", "1", "+ent_info", "func_door", "+quit"});
	const std::string &out = result.m_Output;
	// Takes one key of each of three types, float, vector and string, and one input, not the whole
	// listing.
	for (const char *pszLine : {"  key: speed (float)\n", "  key: origin (vector)\n", "  key: targetname (string)\n",
								"  input: Open\n"})
		EXPECT_NE(out.find(pszLine), std::string::npos) << pszLine << "\n" << out;
}
} // namespace

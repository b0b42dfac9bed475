// The host's refusal of negative values for options that take none: each is
// refused with one line and leaves the command line with its value.
#include "engine/host/hostoptions.h"
#include "qstdlib/commandline.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Feeds whole command lines to RefuseNegativeOptionValues and compares the line it leaves and the
// number of refusals it prints.
TEST(HostOptionsTest, NegativeValuesAreRefusedOnceAndLeaveTheCommandLine)
{
	struct Case
	{
		std::vector<const char *> m_Words;
		const char *m_pszKept;
		int m_nLines;
	};
	// In the fourth row -0.5 and -1e3 both go with their options, which leaves the program name
	// and two refusals. "-console" after -netloss is a word and no number, so it stays, and -game
	// keeps its -5.
	const Case cases[] = {
		{{"vantira", "-netloss", "-5", "+map", "io_demo"}, "vantira +map io_demo", 1},
		{{"vantira", "-netdelay", "-3", "-ticks", "5"}, "vantira -ticks 5", 1},
		{{"vantira", "-MaxPlayers", "-2"}, "vantira", 1},
		{{"vantira", "-clientframetime", "-0.5", "-netloss", "-1e3"}, "vantira", 2},
		{{"vantira", "-netloss", "5", "-netdelay", "0"}, "vantira -netloss 5 -netdelay 0", 0},
		{{"vantira", "-netloss", "-console"}, "vantira -netloss -console", 0},
		{{"vantira", "-game", "-5"}, "vantira -game -5", 0},
	};
	for (const Case &c : cases)
	{
		CCommandLine commandLine;
		commandLine.CreateCmdLine(static_cast<int>(c.m_Words.size()), c.m_Words.data());
		SCOPED_TRACE(commandLine.GetCmdLine());
		// Capturing starts after the parsing, so only what the refusal prints is counted.
		testsupport::CSpewCapture spew;
		RefuseNegativeOptionValues(commandLine);
		EXPECT_STREQ(commandLine.GetCmdLine(), c.m_pszKept);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "takes no negative value"), c.m_nLines) << spew.Text();
	}
}

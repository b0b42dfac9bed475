// The command line: parameters, values and "+" commands.
#include "qstdlib/commandline.h"

#include <gtest/gtest.h>

namespace
{
// Splits one quoted command line and queries it by name, by index and as "+" commands, then
// expects the original text back.
TEST(CommandLineTest, ParametersAndValues)
{
	CCommandLine commandLine;
	commandLine.CreateCmdLine("vantira -game \"my game\" -maxplayers 4 -allowdebug +map demo +exec test.cfg -dev");
	// The quoted "my game" counts as one word, and the program name counts too: 11 in all.
	EXPECT_EQ(commandLine.ParmCount(), 11);
	EXPECT_STREQ(commandLine.ParmValue("-game"), "my game");
	EXPECT_STREQ(commandLine.ParmValue("-GAME"), "my game");
	EXPECT_EQ(commandLine.ParmValue("-maxplayers", 1), 4);
	EXPECT_FLOAT_EQ(commandLine.ParmValue("-missing", 2.5f), 2.5f);
	// The next word starts with "+", so it is a command and not the value of this parameter.
	EXPECT_EQ(commandLine.ParmValue("-allowdebug"), nullptr);

	// Starts non-null, so the check below proves that CheckParm itself writes null when there is
	// no value.
	const char *pszValue = "unchanged";
	EXPECT_NE(commandLine.CheckParm("-allowdebug", &pszValue), nullptr);
	EXPECT_EQ(pszValue, nullptr);
	EXPECT_EQ(commandLine.CheckParm("-nothere"), nullptr);
	EXPECT_EQ(commandLine.FindParm("vantira"), 0);
	// An index past the end gives an empty string, not null.
	EXPECT_STREQ(commandLine.GetParm(99), "");

	// A command takes the words up to the next "+" or "-": "-dev" ends "exec test.cfg".
	EXPECT_EQ(commandLine.GetPlusCommands(), (std::vector<std::string>{"map demo", "exec test.cfg"}));
	EXPECT_STREQ(commandLine.GetCmdLine(),
				 "vantira -game \"my game\" -maxplayers 4 -allowdebug +map demo +exec test.cfg -dev");
}

TEST(CommandLineTest, RemoveAndAppend)
{
	CCommandLine commandLine;
	const char *argv[] = {"vantira", "-game", "game", "-console"};
	commandLine.CreateCmdLine(4, argv);
	// The value goes with its parameter: "game" is removed as well.
	commandLine.RemoveParm("-game");
	EXPECT_STREQ(commandLine.GetCmdLine(), "vantira -console");
	commandLine.AppendParm("-exec", "file.cfg");
	EXPECT_STREQ(commandLine.ParmValue("-exec"), "file.cfg");
}

TEST(CommandLineTest, QuotedPlusCommandWordsKeepTheirQuotes)
{
	CCommandLine commandLine;
	// "two words" is a single argument here, so the command text must quote it to keep it one
	// word.
	const char *argv[] = {"vantira", "+echo", "two words", "+quit"};
	commandLine.CreateCmdLine(4, argv);
	EXPECT_EQ(commandLine.GetPlusCommands(), (std::vector<std::string>{"echo \"two words\"", "quit"}));
}
} // namespace

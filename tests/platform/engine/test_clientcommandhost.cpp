// Input files send console commands as a client: "cmd" lines read as their
// text, and through the host a client's chat reaches the server log, its cheats
// move its player, and what nothing handles comes back to its console.
#include "hostprocessfixture.h"

#include "engine/input/inputscript.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Parses single lines without a host. The text after "cmd" and its blanks is the command, so "//"
// stays part of it. The keyword matches in either case, and the tab before the text and the blanks
// and carriage return after it are dropped: "  CMD\tnoclip  \r" gives "noclip". "cmd" with no text
// is refused, and so is "cmdsay hi", where no blank ends the keyword.
TEST(InputScriptCommandTest, CmdLinesKeepTheirWholeText)
{
	struct Case
	{
		const char *m_pszLine;
		bool m_bGood;
		const char *m_pszCommand;
	};
	const Case cases[] = {
		{"cmd say hi // not a comment", true, "say hi // not a comment"},
		{"  CMD\tnoclip  \r", true, "noclip"},
		{"cmd", false, ""},
		{"cmd   ", false, ""},
		{"cmdsay hi", false, ""},
	};
	for (const Case &c : cases)
	{
		InputStep step;
		// Starts false, so a true value after the call was set by the parser.
		bool bStep = false;
		std::string reason;
		EXPECT_EQ(ParseInputLine(c.m_pszLine, step, bStep, reason), c.m_bGood) << c.m_pszLine;
		if (!c.m_bGood)
		{
			// A refused line has to say why; its step is not looked at.
			EXPECT_FALSE(reason.empty()) << c.m_pszLine;
			continue;
		}
		EXPECT_TRUE(bStep) << c.m_pszLine;
		EXPECT_EQ(step.m_Kind, INPUTSTEP_COMMAND) << c.m_pszLine;
		EXPECT_EQ(step.m_Command, c.m_pszCommand) << c.m_pszLine;
	}
}

class ClientCommandHostTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		std::filesystem::create_directories(m_Dir.Path() / "game" / "input");
		std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
		// The unnamed stream closes at the end of the statement, so the map is fully written
		// before a host reads it. The floor's top is at z 0 and the player starts one unit above
		// it.
		std::ofstream(m_Dir.Path() / "game" / "maps" / "t.map")
			<< "{ \"classname\" \"worldspawn\"\n{ box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
			   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";
	}
	void WriteInput(const char *pszName, const std::string &text) const
	{
		std::ofstream(m_Dir.Path() / "game" / "input" / (std::string(pszName) + ".txt")) << text;
	}
};

TEST_F(ClientCommandHostTest, ClientCommandsRunAsTheClientSendsThem)
{
	// The client's "sv_cheats 0" stands before its cheats on purpose: had it taken effect, setpos
	// and noclip would be refused, as noclip is in the next test. "cmd map t" follows the last
	// tick and must still be answered.
	WriteInput("commands", "cmd say hello \"world\"\n"
						   "1\n"
						   "cmd frobnicate now\n"
						   "cmd sv_cheats 0\n"
						   "cmd setpos 100 200\n"
						   "cmd noclip\n"
						   "1\n"
						   "mark\n"
						   "cmd map t\n");
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+map", "t", "+sv_cheats", "1", "+input_play", "commands"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("<1><"), std::string::npos) << out;
	// Quotes inside the chat text are logged with a backslash before them.
	EXPECT_NE(out.find("\" say \"hello \\\"world\\\"\"\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Player (console): Unknown command: frobnicate\n"), std::string::npos) << out;
	// A client cannot set the server's variables or run the host's commands.
	EXPECT_NE(out.find("Player (console): Unknown command: sv_cheats\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Player (console): Unknown command: map\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Player (console): noclip ON\n"), std::string::npos) << out;
	// Only the start of x is compared, 100 from "setpos 100 200".
	EXPECT_NE(out.find("player_state 1: origin (100"), std::string::npos) << out;
	// The two "1" lines are one tick each; the "cmd" lines add none.
	EXPECT_NE(out.find("input_play: 2 ticks played\n"), std::string::npos) << out;
}

// The same file name serves as the fake client's name and as the script, which is played into slot
// 2. sv_cheats is not set here, so noclip is refused.
TEST_F(ClientCommandHostTest, AFakeClientChatsThroughItsOwnSlot)
{
	WriteInput("bot", "cmd say \"from the bot\"\ncmd noclip\n1\n");
	const testsupport::ProcessResult result = Host(
		{"-game", "game", "-maxplayers", "2", "+map", "t", "+fakeclient", "bot", "+input_play", "bot", "2"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("\"bot<"), std::string::npos) << out;
	EXPECT_NE(out.find("say \"from the bot\"\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Can't use cheat \"noclip\" while sv_cheats is 0\n"), std::string::npos) << out;
}
} // namespace

// The host console: splitting text into commands and words, dispatch and exec.
#include "support/tempdir.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/console/hostconsole.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> DrainCommands(CCommandBuffer &buffer)
{
	std::vector<std::string> commands;
	std::string command;
	while (buffer.DequeueCommand(command))
		commands.push_back(command);
	return commands;
}

TEST(CommandBufferTest, SplitsAtNewlinesAndSemicolonsOutsideQuotes)
{
	CCommandBuffer buffer;
	buffer.AddText("echo a; echo b\r\n\n  // a comment\necho \"x;y\" // trailing\necho c//d");
	EXPECT_EQ(DrainCommands(buffer),
			  (std::vector<std::string>{"echo a", " echo b\r", "echo \"x;y\" ", "echo c"}));
	EXPECT_TRUE(buffer.IsEmpty());
}

TEST(CommandBufferTest, InsertedTextRunsFirst)
{
	CCommandBuffer buffer;
	buffer.AddText("third");
	buffer.InsertText("first\nsecond");
	EXPECT_EQ(DrainCommands(buffer), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(CommandBufferTest, TextAddedWhileRunningGoesBehindAndInsertedNests)
{
	CCommandBuffer buffer;
	buffer.AddText("a\nb");
	std::string command;
	ASSERT_TRUE(buffer.DequeueCommand(command));
	EXPECT_EQ(command, "a");
	buffer.InsertText("x; // comment\ny");
	buffer.AddText("c");
	ASSERT_TRUE(buffer.DequeueCommand(command));
	EXPECT_EQ(command, "x");
	buffer.InsertText("inner");
	EXPECT_EQ(DrainCommands(buffer), (std::vector<std::string>{"inner", "y", "b", "c"}));
	EXPECT_TRUE(buffer.IsEmpty());
	buffer.AddText("after draining");
	EXPECT_EQ(DrainCommands(buffer), (std::vector<std::string>{"after draining"}));
}

TEST(CommandBufferTest, LongScriptRunsEveryCommandInOrder)
{
	constexpr int COUNT = 400000;
	std::string script;
	for (int i = 0; i < COUNT; ++i)
		script += "echo " + std::to_string(i) + (i % 2 ? ";" : "\n");
	CCommandBuffer buffer;
	buffer.AddText(script);
	std::string command;
	int count = 0;
	bool bInOrder = true;
	while (buffer.DequeueCommand(command))
		bInOrder = bInOrder && command == "echo " + std::to_string(count++);
	EXPECT_EQ(count, COUNT);
	EXPECT_TRUE(bInOrder);
}

TEST(CommandArgsTest, WordsAndQuotes)
{
	struct Case
	{
		const char *m_pszLine;
		std::vector<std::string> m_Words;
		const char *m_pszArgS;
	};
	const Case cases[] = {
		{"sv_gravity 800", {"sv_gravity", "800"}, "800"},
		{"  say  \"hello there\"  now ", {"say", "hello there", "now"}, "\"hello there\"  now"},
		{"echo \"unterminated", {"echo", "unterminated"}, "\"unterminated"},
		{"a\"b\"c", {"a", "b", "c"}, "\"b\"c"},
		{"", {}, ""},
	};
	for (const Case &c : cases)
	{
		CCommandArgs args(c.m_pszLine);
		ASSERT_EQ(args.ArgC(), static_cast<int>(c.m_Words.size())) << c.m_pszLine;
		for (int i = 0; i < args.ArgC(); ++i)
			EXPECT_EQ(args.Arg(i), c.m_Words[static_cast<size_t>(i)]) << c.m_pszLine;
		EXPECT_STREQ(args.ArgS(), c.m_pszArgS) << c.m_pszLine;
		EXPECT_STREQ(args.Arg(args.ArgC()), "");
	}
}

class HostConsoleTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fs::create_directories(m_FileSystem.GameDir() / "cfg");
		m_Console.SetFileSystem(m_FileSystem.Get());
		m_Console.RegisterCommand("record", "test", [this](const CCommandArgs &args) { m_Seen.push_back(args.ArgS()); });
	}
	void WriteScript(const std::string &name, const std::string &text)
	{
		std::ofstream(m_FileSystem.GameDir() / "cfg" / name) << text;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CHostConsole m_Console;
	std::vector<std::string> m_Seen;
};

TEST_F(HostConsoleTest, ExecRunsTheScriptBeforeWhatFollows)
{
	WriteScript("inner.cfg", "record 2\nRECORD 3\n");
	m_Console.AddText("record 1; exec inner; record 4");
	m_Console.Execute();
	EXPECT_EQ(m_Seen, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(HostConsoleTest, UnknownCommandPrintsOneLineAndGoesOn)
{
	testsupport::CSpewCapture capture;
	m_Console.AddText("no_such_command 1 2\nrecord after");
	m_Console.Execute();
	EXPECT_EQ(capture.Text(), "Unknown command \"no_such_command\"\n");
	EXPECT_EQ(m_Seen, (std::vector<std::string>{"after"}));
}

TEST_F(HostConsoleTest, ExecRefusesNamesOutsideCfg)
{
	std::ofstream(m_FileSystem.GameDir() / "secret.cfg") << "record leaked\n";
	testsupport::CSpewCapture capture;
	for (const char *pszName : {"../secret.cfg", "/etc/passwd", "sub/../../secret", "c:secret", "missing.cfg"})
		EXPECT_FALSE(m_Console.ExecFile(pszName)) << pszName;
	m_Console.Execute();
	EXPECT_TRUE(m_Seen.empty());
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("couldn't exec missing.cfg"), std::string::npos);
}

TEST_F(HostConsoleTest, SelfExecutingScriptStops)
{
	WriteScript("loop.cfg", "record x\nexec loop\n");
	testsupport::CSpewCapture capture;
	m_Console.AddText("exec loop");
	m_Console.Execute();
	EXPECT_EQ(m_Seen.size(), 256u);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("more than 256 scripts"), std::string::npos);
}

TEST_F(HostConsoleTest, ScriptLimitHoldsWhenACommandRunsTheBufferAgain)
{
	// "again" runs the buffer from inside a command, as the engine's server
	// execute does; each nested run must not start the count anew.
	m_Console.RegisterCommand("again", "test", [this](const CCommandArgs &) {
		m_Console.AddText("exec loop");
		m_Console.Execute();
	});
	WriteScript("loop.cfg", "record x\nagain\n");
	testsupport::CSpewCapture capture;
	m_Console.AddText("exec loop");
	m_Console.Execute();
	EXPECT_EQ(m_Seen.size(), 256u);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("more than 256 scripts"), std::string::npos);

	m_Seen.clear();
	m_Console.AddText("exec loop");
	m_Console.Execute();
	EXPECT_EQ(m_Seen.size(), 256u) << "a new outermost run counts from zero";
}

TEST_F(HostConsoleTest, QuitStopsTheBuffer)
{
	m_Console.AddText("record a; quit; record b");
	m_Console.Execute();
	EXPECT_TRUE(m_Console.IsQuitRequested());
	EXPECT_EQ(m_Seen, (std::vector<std::string>{"a"}));
}
} // namespace

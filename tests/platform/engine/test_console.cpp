// The host console: splitting text into commands and words, dispatch and exec.
#include "support/tempdir.h"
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
		fs::create_directories(m_Dir.Path() / "cfg");
		m_Console.SetGameDir(m_Dir.Path().string());
		m_Console.RegisterCommand("record", "test", [this](const CCommandArgs &args) { m_Seen.push_back(args.ArgS()); });
	}
	void WriteScript(const std::string &name, const std::string &text)
	{
		std::ofstream(m_Dir.Path() / "cfg" / name) << text;
	}

	testsupport::CTempDir m_Dir;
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
	std::ofstream(m_Dir.Path() / "secret.cfg") << "record leaked\n";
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

TEST_F(HostConsoleTest, QuitStopsTheBuffer)
{
	m_Console.AddText("record a; quit; record b");
	m_Console.Execute();
	EXPECT_TRUE(m_Console.IsQuitRequested());
	EXPECT_EQ(m_Seen, (std::vector<std::string>{"a"}));
}
} // namespace

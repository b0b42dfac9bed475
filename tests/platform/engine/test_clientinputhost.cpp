// The client library's own user commands in the host: made and written every
// client tick, sent to the local player unless "-noclientcommands" is given, and held
// back while an input file speaks for the local client.
#include "hostprocessfixture.h"

#include <sstream>

namespace
{
using ClientInputHostTest = HostProcessTest;

// The lines of the output that start with the text.
std::vector<std::string> LinesStartingWith(const std::string &out, const std::string &start)
{
	std::vector<std::string> lines;
	std::istringstream stream(out);
	for (std::string line; std::getline(stream, line);)
	{
		if (line.rfind(start, 0) == 0)
			lines.push_back(line);
	}
	return lines;
}

TEST_F(ClientInputHostTest, TheLibrarysCommandsReachThePlayerUnlessKeptBack)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<std::string> m_Options;
		bool m_bRan;
	};
	const Case cases[] = {
		{"kept back", {"-noclientcommands"}, false},
		{"sent", {}, true},
	};
	for (const Case &c : cases)
	{
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR};
		args.insert(args.end(), c.m_Options.begin(), c.m_Options.end());
		args.insert(args.end(), {"+map", "move_demo", "-ticks", "20", "+player_state", "1"});
		const testsupport::ProcessResult result = Host(args);
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const std::vector<std::string> states = LinesStartingWith(result.m_Output, "player_state 1:");
		ASSERT_EQ(states.size(), 1u) << result.m_Output;
		EXPECT_EQ(states[0].find("; tickbase 0;") == std::string::npos, c.m_bRan) << c.m_pszWhat << "\n" << states[0];
	}
}

TEST_F(ClientInputHostTest, AnInputFileSpeaksForTheLocalClientWhileItPlays)
{
	std::vector<std::vector<std::string>> marks;
	for (const bool bDeliver : {false, true})
	{
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR, "+map", "move_demo", "+input_play", "move_demo"};
		if (!bDeliver)
			args.insert(args.begin() + 2, "-noclientcommands");
		const testsupport::ProcessResult result = Host(args);
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		marks.push_back(LinesStartingWith(result.m_Output, "player_state 1:"));
		EXPECT_FALSE(marks.back().empty()) << result.m_Output;
	}
	EXPECT_EQ(marks[1], marks[0]) << "the library's commands stayed out of the file's ticks";
}
} // namespace

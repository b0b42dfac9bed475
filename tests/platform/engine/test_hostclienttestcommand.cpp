// The client library's test check typed at the host's console: given no value,
// a word that is no number, or a value while no test entity is on the client,
// it prints why and the console and the level run on; on a level whose test
// entity holds another value it says which.
#include "hostprocessfixture.h"

#include <string>
#include <vector>

namespace
{
using HostClientTestCommandTest = HostProcessTest;

TEST_F(HostClientTestCommandTest, TheCheckPrintsWhyAndTheRunGoesOn)
{
	const std::string usage = "Usage: Test_ProxyToggle_EnsureValue <value>\n";
	const std::string missing = "Test_ProxyToggle_EnsureValue: object doesn't exist on the client.\n";
	struct Case
	{
		const char *m_pszLevel;
		std::vector<std::string> m_Commands;
		std::vector<std::string> m_Lines;
	};
	const Case cases[] = {
		{"io_demo",
		 {"+Test_ProxyToggle_EnsureValue", "+Test_ProxyToggle_EnsureValue 12x", "+Test_ProxyToggle_EnsureValue 1"},
		 {usage, usage, missing}},
		{"input_demo",
		 {"+Test_ProxyToggle_EnsureValue 77", "+Test_ProxyToggle_EnsureValue 0"},
		 {"Test_ProxyToggle_EnsureValue: value (0) doesn't match wanted value (77).\n"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszLevel);
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+map", c.m_pszLevel,
										 "+run_ticks", "2", "+echo", "==CHECKS"};
		args.insert(args.end(), c.m_Commands.begin(), c.m_Commands.end());
		args.insert(args.end(), {"+echo", "==AFTER", "-ticks", "10"});
		const testsupport::ProcessResult result = Host(args);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		std::string printed = "==CHECKS\n";
		for (const std::string &line : c.m_Lines)
			printed += line;
		printed.pop_back();
		EXPECT_EQ(OutputSection(result.m_Output, "CHECKS"), printed) << result.m_Output;
		EXPECT_NE(result.m_Output.find("==AFTER\n"), std::string::npos) << result.m_Output;
		EXPECT_NE(result.m_Output.find("Ran 10 ticks"), std::string::npos) << result.m_Output;
	}
}
} // namespace

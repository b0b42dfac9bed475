// The host's "centerprint TEXT" through the client library's "QCENTERPRINT002":
// on the 1024 x 768 screen the centre print's label, a band 230 pixels tall
// from y 153 across the screen, shows after the print for "scr_centertime"
// seconds; with the time 0 it stays hidden, and the command without a word
// says what it needs.
#include "hostprocessfixture.h"

#include <regex>
#include <sstream>
#include <string>

namespace centerprinthosttest
{
// The "ui_tree" line of the centre print's label; empty when it is not listed.
std::string CenterLabelLine(const std::string &output)
{
	static const std::regex line("^ *panel [0-9]+ \"CCenterStringLabel\" class .*$");
	std::istringstream lines(output);
	std::string text;
	while (std::getline(lines, text))
	{
		if (std::regex_match(text, line))
			return text;
	}
	return std::string();
}

using CenterPrintHostTest = HostProcessTest;

TEST_F(CenterPrintHostTest, TheHostsCenterPrintShowsTheClientsLabelForTheCenterTime)
{
	struct Case
	{
		const char *m_pszCenterTime;
		const char *m_pszVisible;
	};
	const Case cases[] = {
		{"2", "visible 1"},
		{"0", "visible 0"},
	};
	for (const Case &c : cases)
	{
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+scr_centertime", c.m_pszCenterTime, "+map", "ui_demo", "+centerprint",
				  "Hello HUD", "-ticks", "20", "+ui_tree"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const std::string label = CenterLabelLine(result.m_Output);
		ASSERT_FALSE(label.empty()) << result.m_Output;
		EXPECT_NE(label.find("bounds 0 153 1024 230 " + std::string(c.m_pszVisible)), std::string::npos)
			<< "scr_centertime " << c.m_pszCenterTime << ": " << label;
		EXPECT_EQ(result.m_Output.find("centerprint: the client offers no"), std::string::npos) << result.m_Output;
	}
}

TEST_F(CenterPrintHostTest, WithoutAWordTheCommandSaysWhatItNeedsAndShowsNothing)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "ui_demo", "+centerprint", "-ticks", "2", "+ui_tree"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string usage = "centerprint TEXT: shows the words of TEXT across the middle of the screen\n";
	EXPECT_NE(result.m_Output.find(usage), std::string::npos) << result.m_Output;
	EXPECT_NE(CenterLabelLine(result.m_Output).find(" visible 0 "), std::string::npos) << result.m_Output;
}
} // namespace centerprinthosttest

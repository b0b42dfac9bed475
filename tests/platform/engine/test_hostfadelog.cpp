// The host's message log reads a screen fade's times as the unsigned 16-bit
// counts of 1/512 s they are: a player's "fadeout 200" (clamped to 65535) and
// "fadein 64" (32768, the first count a signed reading gets wrong) show as
// sent, next to a short fade with a colour.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

class HostFadeLogTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "sample", fs::copy_options::recursive);
		// The fade commands act on the player who sends them.
		std::ofstream(m_Dir.Path() / "sample" / "input" / "fades.txt")
			<< "cmd fadeout 200\n1\ncmd fadein 64\n1\ncmd fadeout 0.5 10 20 30 40\n1\n";
	}
};
} // namespace

TEST_F(HostFadeLogTest, AFadesDurationShowsAsTheUnsignedCountItWasSentAs)
{
	const testsupport::ProcessResult result = Host({"-game", "sample", "+map", "move_demo", "+sv_cheats", "1",
													"+input_play", "fades", "-ticks", "1", "+usermsg_log"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	const char *const expected[] = {
		// fadeout's flags 0x2 | 0x8 | 0x10, fadein's 0x1 | 0x10.
		"tick 1 user Fade to 1: duration=65535 hold=0 flags=26 r=0 g=0 b=0 a=255\n",
		"tick 2 user Fade to 1: duration=32768 hold=0 flags=17 r=0 g=0 b=0 a=255\n",
		"tick 3 user Fade to 1: duration=256 hold=0 flags=26 r=10 g=20 b=30 a=40\n",
	};
	for (const char *pszLine : expected)
		EXPECT_NE(out.find(pszLine), std::string::npos) << pszLine << out;
	EXPECT_EQ(out.find("duration=-"), std::string::npos) << out;
}

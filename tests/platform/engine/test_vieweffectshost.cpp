// The server's screen effects reach the client's view effects through the
// host: light_demo's fader sends "Fade" and fx_demo's env_shake sends "Shake",
// and the client has a hook for each, so the host's dispatch of them is taken
// (a message without a client hook is reported on the developer console).
#include "hostprocessfixture.h"

#include <string>

TEST_F(HostProcessTest, TheServersFadeAndShakeMessagesReachTheClientsHooks)
{
	const struct
	{
		const char *m_pszMap;
		const char *m_pszTarget;
		const char *m_pszInput;
		const char *m_pszSent;
		const char *m_pszMissing;
	} cases[] = {
		{"light_demo", "fader", "Fade", "user Fade to 1: duration=1024 hold=512 flags=18 r=255 g=0 b=0 a=255",
		 "missing client hook for Fade"},
		{"fx_demo", "quake", "StartShake", "user Shake to 1: command=0 amplitude=4 frequency=40 duration=2",
		 "missing client hook for Shake"},
	};
	for (const auto &c : cases)
	{
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+developer", "1", "+map", c.m_pszMap, "+sv_cheats", "1", "+ent_fire",
				  c.m_pszTarget, c.m_pszInput, "-ticks", "20", "+usermsg_log"});
		const std::string &out = result.m_Output;
		ASSERT_EQ(result.m_nExitCode, 0) << out;
		EXPECT_NE(out.find(c.m_pszSent), std::string::npos) << c.m_pszMap << "\n" << out;
		EXPECT_EQ(out.find(c.m_pszMissing), std::string::npos) << c.m_pszMap << "\n" << out;
	}
}

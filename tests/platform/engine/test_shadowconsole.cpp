// The client's shadow commands through the host: the light direction as
// stored and as reported once silhouette shadows are switched off, and the
// shadow distance.
#include "hostprocessfixture.h"

#include <string>

namespace
{
using ShadowConsoleTest = HostProcessTest;

TEST_F(ShadowConsoleTest, AZeroLightIsKeptAndShadowsFallStraightDownWithoutSilhouettes)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+map", "props_demo", "-ticks", "5", "+r_shadowdir", "0",
			  "0", "0", "+r_shadowdir", "+r_shadowrendertotexture", "0", "+run_ticks", "2", "+r_shadowdir",
			  "+r_shadowdist", "75", "+r_shadowdist"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	const size_t stored = out.find("0.00 0.00 0.00\n");
	ASSERT_NE(stored, std::string::npos) << out;
	EXPECT_NE(out.find("0.00 0.00 -1.00\n", stored), std::string::npos) << out;
	EXPECT_NE(out.find("Shadow distance 75.00\n"), std::string::npos) << out;
}
} // namespace

// The ragdoll sample level reaches the client: the server's ragdoll classes,
// also the attached one, pair with the client's mirrors, every value they send
// has a receive property of the same kind, and the snapshots carrying the
// level's two ragdolls decode without a mismatch.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <string>

namespace serverragdollpairingtest
{
using ServerRagdollPairingTest = HostProcessTest;
} // namespace serverragdollpairingtest

using serverragdollpairingtest::ServerRagdollPairingTest;

TEST_F(ServerRagdollPairingTest, TheRagdollClassesPairAndTheLevelsRagdollsDecodeWithoutAMismatch)
{
	const testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+developer", "1", "+net_verify", "1",
													"+map", "ragdoll_demo", "-ticks", "60", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, " prop_ragdoll ").size(), 2u) << result.m_Output;
	for (const char *pszClass : {"CRagdollProp", "CRagdollPropAttached"})
	{
		EXPECT_TRUE(testsupport::LinesWith(result.m_Output, std::string("server class ") + pszClass).empty())
			<< pszClass << "\n"
			<< result.m_Output;
		EXPECT_TRUE(testsupport::LinesWith(result.m_Output, std::string("net: ") + pszClass + ":").empty())
			<< pszClass << "\n"
			<< result.m_Output;
		EXPECT_TRUE(testsupport::LinesWith(result.m_Output, std::string("net: class ") + pszClass + ":").empty())
			<< pszClass << "\n"
			<< result.m_Output;
	}
	EXPECT_EQ(result.m_Output.find("missing qcollide data"), std::string::npos) << result.m_Output;
	EXPECT_NE(result.m_Output.find("net_verify: 0 mismatches\n"), std::string::npos) << result.m_Output;
}

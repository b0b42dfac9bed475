// The host's snapshot commands and options: "net_stats", "net_verify" with
// its report at the end, and a bad network option named and passed over.
#include "hostprocessfixture.h"

TEST_F(HostProcessTest, SnapshotCommandsReportTheTrafficAndTheCheckAtTheEnd)
{
	testsupport::ProcessResult result =
		Host({"-game", "game", "-netdelay", "3", "-netloss", "150", "+net_verify", "1", "+net_stats"});
	EXPECT_EQ(result.m_nExitCode, 0);
	EXPECT_NE(result.m_Output.find("-netloss wants a whole number from 0 to 100, not \"150\"; using 0"),
			  std::string::npos)
		<< result.m_Output;
	EXPECT_NE(result.m_Output.find("net: 0 packets, 0 bytes, 0 full updates, 0 refusals, 0 lost, 0 delivered "
								   "(delay 3 ticks, loss 0%)"),
			  std::string::npos)
		<< result.m_Output;
	EXPECT_NE(result.m_Output.find("net_verify: 0 mismatches\n"), std::string::npos) << result.m_Output;
}

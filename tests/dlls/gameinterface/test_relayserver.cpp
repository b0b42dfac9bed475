// End to end through the host: the relay-TV stand-in joins the level as the
// relay's pseudo-client, the server's director sends it shots, and a client
// slot's connection is made as late as "net_fakelag" says.
#include "samplegamehost.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(RelayServerTest, TheRelayJoinsAndTheDirectorSendsItChaseShots)
{
	// 90 s of game: the director decides a shot every 3 to 5 s, each a chase shot
	// on a living player half the time (the level has no fixed cameras).
	const testsupport::ProcessResult result =
		RunSampleGameHost({"-maxplayers", "3", "+map", "io_demo", "+qdtv_delay", "0", "+qdtv_start", "+net_fakelag",
						   "1", "150", "+net_fakelag", "-ticks", "6000", "+qdtv_log", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Fake client QDTV connected in slot 2\n"), std::string::npos) << out;
	EXPECT_NE(out.find("QDTV broadcasting from slot 2\n"), std::string::npos) << out;
	EXPECT_NE(out.find("net_fakelag: slot 1 answers 150 ms\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" qdtv_chase1 target "), std::string::npos) << out;
	EXPECT_NE(out.find(" player_manager "), std::string::npos) << "the rules' player resource\n" << out;
}

TEST(RelayServerTest, TheRelayNeedsALevelAndAFreeSlot)
{
	const testsupport::ProcessResult result =
		RunSampleGameHost({"+qdtv_start", "+map", "io_demo", "+qdtv_start", "+qdtv_log", "+net_fakelag", "0", "10"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("qdtv_start: no level is running\n"), std::string::npos) << out;
	EXPECT_NE(out.find("fakeclient: every client slot is taken\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("QDTV broadcasting"), std::string::npos) << out;
	EXPECT_NE(out.find("qdtv_log: no shots yet\n"), std::string::npos) << out;
	EXPECT_NE(out.find("net_fakelag <slot> <ms>"), std::string::npos) << out;
}

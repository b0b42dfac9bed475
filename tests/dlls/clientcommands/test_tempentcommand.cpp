// The client command "te": a tester at the player's centre, looking its way,
// for the lifetime clamped to 1 .. 1000 seconds; the usage line without a
// name; "te stop" (any case) removes every tester.
#include "clientcommandfixture.h"

#include "dlls/effects/tempents/tempenttester.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The tests start a game, add a player, send it a console line through the fixture and then search
// the entity list for what the command left behind. LiveTesters does that search by class name and
// leaves out entities already marked for deletion, because the walk can still return those. Both
// tests rely on it, one to read the testers' expiry and placement, the other to see that none was
// made.
std::vector<CTempEntTester *> LiveTesters()
{
	std::vector<CTempEntTester *> testers;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "te_tester"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "te_tester"))
	{
		if (!pEntity->IsMarkedForDeletion())
			testers.push_back(static_cast<CTempEntTester *>(pEntity));
	}
	return testers;
}

TEST_F(ClientCommandTest, TeStartsTestersAtThePlayerAndTeStopRemovesThemAll)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("alice");
	ASSERT_NE(pPlayer, nullptr);

	Send(pPlayer, "te 5000 smoke");
	// The command word and the effect name are in mixed case here, and the command must still
	// start a second tester.
	Send(pPlayer, "TE 0 SpArKs");
	const std::vector<CTempEntTester *> testers = LiveTesters();
	// This has to stop the test on a wrong count, because the lines below index the vector.
	ASSERT_EQ(testers.size(), 2u);
	// The expiry is an absolute time, so these comparisons hold only while the clock has not moved
	// since the commands ran.
	EXPECT_FLOAT_EQ(testers[0]->GetExpiryTime(), CurrentTime() + 1000.0f) << "5000 s clamped";
	EXPECT_FLOAT_EQ(testers[1]->GetExpiryTime(), CurrentTime() + 1.0f) << "0 s raised";
	EXPECT_EQ(testers[0]->GetAbsOrigin(), pPlayer->WorldSpaceCenter());
	EXPECT_EQ(testers[0]->GetAbsAngles(), pPlayer->EyeAngles());

	Send(pPlayer, "te STOP");
	EXPECT_TRUE(LiveTesters().empty());
}

TEST_F(ClientCommandTest, TeWithoutANamePrintsTheUsage)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("alice");
	ASSERT_NE(pPlayer, nullptr);
	// The capture must exist before the command is sent, or the usage line would be printed
	// unrecorded.
	testsupport::CSpewCapture capture;
	Send(pPlayer, "te 5");
	EXPECT_NE(capture.Text().find("Usage:  te <lifetime> <entname>\n"), std::string::npos) << capture.Text();
	EXPECT_TRUE(LiveTesters().empty());
}
} // namespace

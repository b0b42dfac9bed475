// The NPC's activities on real models: turn activities by the yaw left to
// turn, walk and run sharing the stride, the walk standing in for a missing
// run, the ideal activity reached by the think, and the rate-limited report of
// a missing sequence.
#include "npcmodelfixture.h"
#include "scopeddeveloper.h"

#include "dlls/ai/navigation/ai_motor.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
using namespace npcmodeltest;

// Asks an NPC for activities on models that have or lack the matching sequences, and checks the
// activity, sequence and cycle that result. SetActivity changes what plays at once, while
// SetIdealActivity and ResetIdealActivity leave it to MaintainActivity to carry the request out,
// except that ACT_RESET takes effect immediately. Guard spawns the NPC, TurnBy runs the turn
// choice for one yaw, and WriteNpcModel writes a model that must exist before Guard is called with
// its name.
class NpcActivityTest : public NpcModelTest
{
protected:
	CAI_BaseNPC *Guard(const char *pszModel = NPC_BIPED, const char *pszOrigin = ON_THE_FLOOR)
	{
		return SpawnNPC("monster_generic", pszModel, pszOrigin);
	}
	// Asks the NPC to turn by exactly the yaw: the motor keeps its ideal yaw
	// to the angle quantum, so the NPC is turned to face that much short of it.
	static void TurnBy(CAI_BaseNPC *pNPC, float yaw)
	{
		// The ideal yaw is set first and then read back, so any rounding by the motor goes into
		// the NPC's own angle and the difference stays exactly the yaw asked for.
		pNPC->GetMotor()->SetIdealYawAndSpeed(yaw);
		QAngle angles = pNPC->GetLocalAngles();
		angles.y = pNPC->GetMotor()->GetIdealYaw() - yaw;
		pNPC->SetLocalAngles(angles);
		// Clears every memory bit, so a turning memory seen afterwards was set by this turn and
		// not by an earlier one.
		pNPC->Forget(~0);
		pNPC->SetTurnActivity();
	}
	// A model of the test's own: the biped's idle and the sequences given.
	void WriteNpcModel(const char *pszName, const std::string &sequences)
	{
		// The outer brace stays open until the caller's sequences are in. Idle is written first
		// and becomes sequence 0, so the caller's first sequence is number 1.
		WriteModel(pszName, std::string("{ \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 72\" \"bone\" { \"name\" \"root\" }\n"
										" \"animation\" { \"name\" \"still\" \"fps\" \"30\" \"frames\" \"30\" }\n"
										" \"sequence\" { \"name\" \"idle\" \"activity\" \"ACT_IDLE\" \"loop\" \"1\""
										" \"animation\" \"still\" }\n") +
								sequences + "}\n");
	}
};
} // namespace

TEST_F(NpcActivityTest, TheYawLeftToTurnChoosesTheTurnActivity)
{
	CAI_BaseNPC *pGuard = Guard();
	struct Case
	{
		float m_flYaw;
		Activity m_nActivity;
		bool m_bTurningMemory;
	};
	// Yaws near 90 take the quarter turn and those near 180 the half turn, with 60 and 150 falling
	// between to the plain turn and 30 too small for any. The half turn is ACT_180_LEFT for both
	// signs, as 170 and -165 show.
	const Case cases[] = {
		{80.0f, ACT_90_LEFT, true},		{100.0f, ACT_90_LEFT, true},	  {-80.0f, ACT_90_RIGHT, true},
		{-100.0f, ACT_90_RIGHT, true},	{150.0f, ACT_TURN_LEFT, false},	  {-150.0f, ACT_TURN_RIGHT, false},
		{170.0f, ACT_180_LEFT, true},	{-165.0f, ACT_180_LEFT, true},	  {30.0f, ACT_IDLE, false},
		{-30.0f, ACT_IDLE, false},		{60.0f, ACT_TURN_LEFT, false},	  {-45.0f, ACT_TURN_RIGHT, false},
	};
	for (const Case &c : cases)
	{
		TurnBy(pGuard, c.m_flYaw);
		EXPECT_EQ(pGuard->GetIdealActivity(), c.m_nActivity) << c.m_flYaw;
		// The quarter and half turns set the memory; the plain turns and standing leave it clear.
		EXPECT_EQ(pGuard->HasMemory(AI_MEMORY_TURNING), c.m_bTurningMemory) << c.m_flYaw;
	}
}

TEST_F(NpcActivityTest, AModelWithoutTheQuarterTurnTakesThePlainTurnAndLeavesTheMemoryClear)
{
	WriteNpcModel("turner.mdl", " \"sequence\" { \"name\" \"right\" \"activity\" \"ACT_TURN_RIGHT\" \"animation\" \"still\" }\n");
	CAI_BaseNPC *pGuard = Guard("models/turner.mdl");
	// On the biped -80 and -100 choose ACT_90_RIGHT. This model has no sequence for it, so the
	// choice falls back to ACT_TURN_RIGHT.
	TurnBy(pGuard, -90.0f);
	EXPECT_EQ(pGuard->GetIdealActivity(), ACT_TURN_RIGHT);
	EXPECT_EQ(pGuard->HasMemory(AI_MEMORY_TURNING), false);
	// Without any turn it stands.
	TurnBy(pGuard, 90.0f);
	// The ideal goes back to idle and does not keep the right turn left over from the call before.
	EXPECT_EQ(pGuard->GetIdealActivity(), ACT_IDLE);
}

TEST_F(NpcActivityTest, WalkingIntoARunKeepsTheCycleAndStartingToRunFromIdleRestartsIt)
{
	CAI_BaseNPC *pGuard = Guard();
	ASSERT_EQ(pGuard->GetActivity(), ACT_IDLE);
	pGuard->SetActivity(ACT_WALK);
	ASSERT_EQ(pGuard->GetSequence(), NPC_BIPED_WALK);
	// A value away from 0 tells a cycle carried over from one that was restarted.
	pGuard->SetCycle(0.4f);
	pGuard->SetActivity(ACT_RUN);
	EXPECT_EQ(pGuard->GetSequence(), NPC_BIPED_RUN);
	EXPECT_FLOAT_EQ(pGuard->GetCycle(), 0.4f) << "walk to run";
	pGuard->SetCycle(0.7f);
	pGuard->SetActivity(ACT_WALK);
	EXPECT_FLOAT_EQ(pGuard->GetCycle(), 0.7f) << "run to walk";

	// Passing through idle breaks the stride, so the 0.5 set here must not survive into the run.
	pGuard->SetActivity(ACT_IDLE);
	pGuard->SetCycle(0.5f);
	pGuard->SetActivity(ACT_RUN);
	EXPECT_EQ(pGuard->GetSequence(), NPC_BIPED_RUN);
	EXPECT_FLOAT_EQ(pGuard->GetCycle(), 0.0f) << "idle to run";
}

TEST_F(NpcActivityTest, AModelWithoutARunWalksWhenAskedToRun)
{
	CAI_BaseNPC *pGuard = Guard(PLAIN_BIPED);
	pGuard->SetActivity(ACT_RUN);
	EXPECT_EQ(pGuard->GetActivity(), ACT_RUN);
	EXPECT_EQ(pGuard->m_translatedActivity, ACT_WALK);
	EXPECT_EQ(pGuard->GetSequence(), PLAIN_BIPED_WALK);
}

TEST_F(NpcActivityTest, AModelWithoutWalkOrRunPlaysSequenceZero)
{
	WriteNpcModel("stander.mdl", " \"sequence\" { \"name\" \"wave\" \"activity\" \"ACT_SMALL_FLINCH\" \"animation\" \"still\" }\n");
	CAI_BaseNPC *pGuard = Guard("models/stander.mdl");
	// Moves the NPC off sequence 0 first; otherwise the 0 expected below could simply be the idle
	// it started with.
	pGuard->SetActivity(ACT_SMALL_FLINCH);
	ASSERT_EQ(pGuard->GetSequence(), 1);
	pGuard->SetActivity(ACT_RUN);
	EXPECT_EQ(pGuard->GetSequence(), 0);
	EXPECT_EQ(pGuard->GetActivity(), ACT_RUN);
}

TEST_F(NpcActivityTest, TheIdealActivityIsReachedByTheThinkAndTheOddRequestsAreHandled)
{
	CAI_BaseNPC *pGuard = Guard();
	pGuard->SetIdealActivity(ACT_RUN);
	EXPECT_EQ(pGuard->GetActivity(), ACT_IDLE) << "only the ideal is set";
	// The sequence for the ideal activity is looked up at the request, before anything plays it.
	EXPECT_EQ(pGuard->m_nIdealSequence, NPC_BIPED_RUN);
	pGuard->MaintainActivity();
	EXPECT_EQ(pGuard->GetActivity(), ACT_RUN);
	EXPECT_EQ(pGuard->GetSequence(), NPC_BIPED_RUN);

	pGuard->SetIdealActivity(ACT_TRANSITION);
	EXPECT_EQ(pGuard->GetIdealActivity(), ACT_RUN) << "a transition is no request";
	pGuard->SetIdealActivity(ACT_RESET);
	EXPECT_EQ(pGuard->GetActivity(), ACT_RESET) << "a reset takes at once";
}

TEST_F(NpcActivityTest, ResettingTheIdealActivityRestartsTheCurrentShot)
{
	CAI_BaseNPC *pGuard = Guard();
	pGuard->SetActivity(ACT_RANGE_ATTACK1);
	ASSERT_EQ(pGuard->GetSequence(), NPC_BIPED_SHOOT);
	pGuard->SetCycle(0.5f);
	// Asking again for the activity already playing is ignored, so a repeated shot needs
	// ResetIdealActivity to start over.
	pGuard->SetActivity(ACT_RANGE_ATTACK1);
	EXPECT_FLOAT_EQ(pGuard->GetCycle(), 0.5f) << "the current activity again changes nothing";
	pGuard->ResetIdealActivity(ACT_RANGE_ATTACK1);
	EXPECT_FLOAT_EQ(pGuard->GetCycle(), 0.5f) << "the restart waits for the next step";
	pGuard->MaintainActivity();
	EXPECT_EQ(pGuard->GetActivity(), ACT_RANGE_ATTACK1);
	EXPECT_FLOAT_EQ(pGuard->GetCycle(), 0.0f);
}

TEST_F(NpcActivityTest, AMissingSequenceIsReportedOnceWithinFiveSecondsForTheSameNPCOrActivity)
{
	CScopedDeveloper developer;
	CAI_BaseNPC *pFirst = Guard(PLAIN_BIPED);
	CAI_BaseNPC *pSecond = Guard(PLAIN_BIPED, "200 0 -999");
	const std::string flinch = "monster_generic has no sequence for act:ACT_SMALL_FLINCH\n";
	const std::string chest = "monster_generic has no sequence for act:ACT_FLINCH_CHEST\n";
	struct Case
	{
		float m_flAdvance;
		CAI_BaseNPC *m_pNPC;
		Activity m_nActivity;
		// Refers to one of the two strings above, which outlive the table.
		const std::string &m_Report;
		bool m_bReported;
	};
	// A report is held back for five seconds if the NPC or the activity matches the last one
	// reported. Counted from the first, the requests come at 0, 1, 2, 3 and 8.5 seconds, so the
	// fifth is free again. The sixth follows after 0.5 seconds but shares neither NPC nor activity
	// with the fifth.
	const Case cases[] = {
		{0.0f, pFirst, ACT_SMALL_FLINCH, flinch, true},
		{1.0f, pFirst, ACT_SMALL_FLINCH, flinch, false},
		// The same NPC with another activity, another NPC with the same one.
		{1.0f, pFirst, ACT_FLINCH_CHEST, chest, false},
		{1.0f, pSecond, ACT_SMALL_FLINCH, flinch, false},
		{5.5f, pSecond, ACT_SMALL_FLINCH, flinch, true},
		// Another NPC and another activity.
		{0.5f, pFirst, ACT_FLINCH_CHEST, chest, true},
		// The clock restarted (a new level): the earlier report holds nothing back.
		{-50.0f, pFirst, ACT_FLINCH_CHEST, chest, true},
	};
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime += c.m_flAdvance;
		// Going back to idle makes the next call a real change; a repeat of the current activity
		// would be ignored and report nothing.
		c.m_pNPC->SetActivity(ACT_IDLE);
		// The capture starts after the change to idle, so it holds only the text of the request
		// under test.
		testsupport::CSpewCapture spew;
		c.m_pNPC->SetActivity(c.m_nActivity);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), c.m_Report), c.m_bReported ? 1 : 0)
			<< m_Globals.m_flCurTime << ": " << spew.Text();
		EXPECT_EQ(c.m_pNPC->GetSequence(), 0) << "the missing sequence falls to sequence 0";
	}
}

TEST_F(NpcActivityTest, PlayingASequenceMovesTheNPCByItsAnimationWhereAFlinchDoesNot)
{
	struct Case
	{
		int m_iTask;
		bool m_bAutomovement;
	};
	for (const Case &c : {Case{TASK_PLAY_SEQUENCE, true}, Case{TASK_PLAY_PRIVATE_SEQUENCE, true},
						  Case{TASK_SMALL_FLINCH, false}})
	{
		CAI_BaseNPC *pGuard = Guard();
		// The activity to play travels as the task's float data.
		const Task_t task{c.m_iTask, static_cast<float>(ACT_WALK)};
		pGuard->StartTask(&task);
		pGuard->MaintainActivity();
		// The animation needs time to pass before it has any movement to hand to the NPC.
		m_Globals.m_flCurTime += 0.1f;
		pGuard->RunTask(&task);
		EXPECT_EQ(pGuard->GetScheduleState().bTaskRanAutomovement, c.m_bAutomovement) << c.m_iTask;
		// A new guard for each case keeps the automovement flag of one task from showing in the
		// next.
		UTIL_Remove(pGuard);
	}
}

// The NPC first form that scenes drive: schedules and the scene lock, the
// straight-route navigator, the motor's turn, talk locks and the expresser,
// "ai_disable", the generic actor's hull key and the NPC's named entities.
#include "dlls/animation/flex/flexscenefixture.h"

#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_expresser.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_talklock.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/speechtracking.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/think/thinktick.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "support/testsupport.h"

namespace
{
using namespace flexscenetest;

class NPCStandInTest : public FlexSceneTest
{
protected:
	void SetUp() override
	{
		FlexSceneTest::SetUp();
		ResetSpeechTracking();
	}
	void TearDown() override
	{
		AI_SetDisabled(false);
		ResetSpeechTracking();
		FlexSceneTest::TearDown();
	}
};

TEST_F(NPCStandInTest, TheSceneScheduleLastsWhileTheSceneLockDoes)
{
	// An actor in the air would choose to fall to the ground.
	LoadFloor();
	CGenericActor *pActor = Actor();
	EXPECT_TRUE(pActor->IsCurSchedule(SCHED_IDLE_STAND));
	ASSERT_NE(pActor->GetCurTask(), nullptr);
	EXPECT_EQ(pActor->GetCurTask()->m_iTask, TASK_STOP_MOVING) << "the built-in idle schedule's first task";
	// Its first think takes the idle state the NPC starts toward.
	pActor->CallNPCThink();
	ASSERT_TRUE(pActor->EnterSceneSchedule());
	pActor->ExtendSceneTime(0.5f);
	pActor->ExtendSceneTime(0.2f);
	EXPECT_FLOAT_EQ(pActor->GetSceneTime(), m_Globals.m_flCurTime + 0.5f);
	ASSERT_NE(pActor->GetCurTask(), nullptr);
	EXPECT_EQ(pActor->GetCurTask()->m_iTask, TASK_PLAY_SCENE);
	struct Case
	{
		float m_flAdvance;
		int m_nSchedule;
	};
	// The think that finds the lock over drops the scene schedule; the next
	// one chooses the idle schedule.
	const Case cases[] = {{0.3f, SCHED_SCENE_GENERIC}, {0.3f, SCHED_NONE}, {0.1f, SCHED_IDLE_STAND}};
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime += c.m_flAdvance;
		pActor->CallNPCThink();
		EXPECT_TRUE(pActor->IsCurSchedule(c.m_nSchedule, false)) << c.m_nSchedule;
	}
}

TEST_F(NPCStandInTest, ASpawnedNPCThinksFirstAHundredthOfASecondLater)
{
	CGenericActor *pActor = Actor();
	EXPECT_EQ(pActor->GetNextThinkTick(-1), TimeToTicks(m_Globals.m_flCurTime + 0.01f));
}

TEST_F(NPCStandInTest, ADyingNPCRefusesTheSceneSchedule)
{
	CGenericActor *pActor = Actor();
	pActor->m_lifeState = LIFESTATE_DYING;
	EXPECT_FALSE(pActor->EnterSceneSchedule());
	EXPECT_FALSE(pActor->LeaveScript());
	EXPECT_EQ(pActor->GetState(), NPC_STATE_DEAD);
	CBaseFlex *pFace = Face();
	EXPECT_FALSE(pFace->EnterSceneSchedule());
}

TEST_F(NPCStandInTest, TheNavigatorWalksAStraightRouteAtTheGroundSpeedAndStopsAtTheGoal)
{
	LoadFloor();
	CGenericActor *pActor = Actor();
	CBaseFlex *pTarget = Face();
	pTarget->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	pActor->SetTarget(pTarget);
	AI_NavGoal goal;
	goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, ACT_WALK, 40.0f, 0);
	CAI_Navigator *pNavigator = pActor->GetNavigator();
	ASSERT_TRUE(pNavigator->SetGoal(goal));
	// The walk starts from standing: the first think covers half of what the
	// walk's default speed would.
	pNavigator->Move(0.1f);
	EXPECT_NEAR(pActor->GetAbsOrigin().x, 3.75f, 1e-3f);
	pActor->SetGroundSpeed(200.0f);
	EXPECT_TRUE(pActor->IsMoving());
	EXPECT_FLOAT_EQ(pActor->GetPathTimeToGoal(), 96.25f / 200.0f);
	// From then on each think covers at most the ground speed's tenth.
	float previous = pActor->GetAbsOrigin().x;
	for (int i = 0; i < 20 && pActor->IsMoving(); ++i)
	{
		pNavigator->Move(0.1f);
		EXPECT_LE(pActor->GetAbsOrigin().x - previous, 20.0f + 1e-3f);
		previous = pActor->GetAbsOrigin().x;
	}
	EXPECT_FALSE(pActor->IsMoving());
	EXPECT_NEAR(pActor->GetAbsOrigin().x, 100.0f, 40.0f);
	EXPECT_LE(pActor->GetAbsOrigin().x, 100.0f + 1e-3f);
	EXPECT_FLOAT_EQ(pActor->GetPathTimeToGoal(), 0.0f);
	EXPECT_EQ(pActor->GetIdealActivity(), ACT_IDLE);
}

TEST_F(NPCStandInTest, AGoalWithoutItsTargetIsRefused)
{
	CGenericActor *pActor = Actor();
	AI_NavGoal goal;
	goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, ACT_WALK, 10.0f, 0, nullptr);
	EXPECT_FALSE(pActor->GetNavigator()->SetGoal(goal));
	EXPECT_FALSE(pActor->IsMoving());
}

// The actor turns at its own yaw speed, 90 degrees a tenth of a second: 13.5
// degrees over the one tick since its last think.
TEST_F(NPCStandInTest, TheMotorTurnsAtTheYawSpeedTowardTheIdealYaw)
{
	CGenericActor *pActor = Actor();
	CAI_Motor *pMotor = pActor->GetMotor();
	EXPECT_FLOAT_EQ(pMotor->GetYawSpeed(), 90.0f);
	m_Globals.m_flCurTime = TicksToTime(TimeToTicks(m_Globals.m_flCurTime) + 1);
	pActor->SetLastThink(-1, TicksToTime(TimeToTicks(m_Globals.m_flCurTime) - 1));
	pMotor->SetIdealYawAndSpeed(45.0f, -1.0f);
	EXPECT_NEAR(pActor->GetLocalAngles().y, 13.5f, 0.02f) << "setting the ideal yaw turns at once";
	const float yaws[] = {27.0f, 40.5f, 45.0f, 45.0f};
	for (float yaw : yaws)
	{
		pMotor->UpdateYaw();
		// Ideal yaws are kept to the angle quantum.
		EXPECT_NEAR(pActor->GetLocalAngles().y, yaw, 0.02f);
	}
	pMotor->SetIdealYawAndSpeed(-45.0f, 900.0f);
	EXPECT_NEAR(AngleDifference(pActor->GetLocalAngles().y, 315.0f), 0.0f, 0.02f);
}

TEST_F(NPCStandInTest, TalkLocksBelongToTheSpeakersSideAndStayFreeForTheirHolder)
{
	CGenericActor *pSpeaker = Actor();
	CGenericActor *pOther = Actor(BIPED, "other");
	// No player yet in single player: every NPC counts as the player's ally.
	CTalkLock &lock = TalkLockFor(pSpeaker);
	EXPECT_EQ(&lock, &FriendlyTalkLock());
	EXPECT_TRUE(lock.IsFreeFor(pOther));
	lock.Acquire(2.0f, pSpeaker);
	struct Case
	{
		CGenericActor *m_pNPC;
		bool m_bFree;
	};
	const Case cases[] = {{pSpeaker, true}, {pOther, false}};
	for (const Case &c : cases)
		EXPECT_EQ(lock.IsFreeFor(c.m_pNPC), c.m_bFree);
	EXPECT_TRUE(HostileTalkLock().IsFreeFor(pOther));
	EXPECT_FLOAT_EQ(TalkLockReleaseTime(pOther), m_Globals.m_flCurTime + 2.0f);
	lock.Release();
	EXPECT_TRUE(lock.IsFreeFor(pOther));
}

TEST_F(NPCStandInTest, TheExpresserSpeaksForTheLineAndItsDelayAndHoldsItsSidesLock)
{
	CGenericActor *pActor = Actor();
	CGenericActor *pOther = Actor(BIPED, "other");
	CAI_Expresser *pExpresser = pActor->GetExpresser();
	ASSERT_NE(pExpresser, nullptr);
	pActor->NoteSpeaking(2.0f, 1.0f);
	struct Case
	{
		float m_flAdvance;
		bool m_bSpeaking;
	};
	const Case cases[] = {{0.0f, true}, {2.5f, true}, {0.6f, false}};
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime += c.m_flAdvance;
		EXPECT_EQ(pExpresser->IsSpeaking(), c.m_bSpeaking) << c.m_flAdvance;
	}
	pActor->NoteSpeaking(1.0f, 0.0f);
	EXPECT_FALSE(pOther->GetExpresser()->IsFreeToSpeak());
	EXPECT_EQ(pExpresser->QueryResponse("TLK_IDLE"), nullptr);
}

TEST_F(NPCStandInTest, AIDisableTogglesAndHoldsTheSchedules)
{
	auto *pCommand = static_cast<ConCommand *>(const_cast<ConCommandBase *>(ConCommandBase::FindCommand("ai_disable")));
	ASSERT_NE(pCommand, nullptr);
	testsupport::CSpewCapture spew;
	pCommand->Dispatch();
	EXPECT_TRUE(AI_IsDisabled());
	CGenericActor *pActor = Actor();
	ASSERT_TRUE(pActor->EnterSceneSchedule());
	m_Globals.m_flCurTime += 5.0f;
	pActor->CallNPCThink();
	EXPECT_TRUE(pActor->IsCurSchedule(SCHED_SCENE_GENERIC));
	pCommand->Dispatch();
	EXPECT_FALSE(AI_IsDisabled());
	pActor->CallNPCThink();
	EXPECT_TRUE(pActor->IsCurSchedule(SCHED_IDLE_STAND));
	EXPECT_NE(spew.Text().find("AI Disabled."), std::string::npos);
	EXPECT_NE(spew.Text().find("AI Enabled."), std::string::npos);
}

TEST_F(NPCStandInTest, TheGenericActorsHullKeyNamesItsHull)
{
	struct Case
	{
		const char *m_pszHull;
		int m_nHull;
		bool m_bWarned;
	};
	const Case cases[] = {{"", HULL_HUMAN, false}, {"WIDE_HUMAN_HULL", HULL_WIDE_HUMAN, false},
						  {"no_such_hull", HULL_HUMAN, true}};
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture spew;
		auto *pActor = static_cast<CGenericActor *>(Create("generic_actor", "guide"));
		pActor->KeyValue("model", BIPED);
		if (c.m_pszHull[0])
			pActor->KeyValue("hull_name", c.m_pszHull);
		pActor->Spawn();
		EXPECT_EQ(pActor->GetHullType(), c.m_nHull) << c.m_pszHull;
		EXPECT_EQ(spew.Text().find("unknown hull") != std::string::npos, c.m_bWarned) << c.m_pszHull;
		EXPECT_FLOAT_EQ(pActor->MaxYawSpeed(), 90.0f);
	}
}

TEST_F(NPCStandInTest, TheNPCFindsItsOwnSpecialNamesAndPlainNames)
{
	CGenericActor *pActor = Actor();
	CBaseFlex *pFace = Face();
	pActor->SetTarget(pFace);
	struct Case
	{
		const char *m_pszName;
		CBaseEntity *m_pExpected;
	};
	const Case cases[] = {{"!self", pActor}, {"!target1", pFace}, {"face", pFace}, {"!enemy", nullptr},
						  {"nobody", nullptr}};
	for (const Case &c : cases)
		EXPECT_EQ(pActor->FindNamedEntity(c.m_pszName), c.m_pExpected) << c.m_pszName;
}
} // namespace

namespace
{
TEST_F(NPCStandInTest, MovementSequencesWithoutMotionWalkAndRunAtDefaultSpeeds)
{
	struct Case
	{
		int m_nActivity;
		float m_flSpeed;
	};
	const Case cases[] = {{ACT_WALK, 75.0f}, {ACT_RUN, 150.0f}};
	LoadFloor();
	for (const Case &c : cases)
	{
		CGenericActor *pActor = Actor();
		CBaseFlex *pTarget = Face();
		pTarget->SetAbsOrigin(Vector(300.0f, 0.0f, 0.0f));
		pActor->SetTarget(pTarget);
		AI_NavGoal goal;
		goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, c.m_nActivity, 10.0f, 0);
		ASSERT_TRUE(pActor->GetNavigator()->SetGoal(goal));
		pActor->GetNavigator()->Move(0.1f);
		EXPECT_FLOAT_EQ(pActor->GetGroundSpeed(), c.m_flSpeed) << c.m_nActivity;
		EXPECT_EQ(pActor->GetActivity(), c.m_nActivity);
	}
}
} // namespace

namespace
{
// The generic actor named "guide" after a save and a load.
CGenericActor *LoadedGuide()
{
	return dynamic_cast<CGenericActor *>(gEntList.FindEntityByName(nullptr, "guide"));
}

// One think of an NPC whose motor was set up one way, once without and once
// with a save and a load between the set-up and the think: the loaded NPC
// turns as the saved one would have and keeps its facing targets.
TEST_F(NPCStandInTest, ALoadedNPCTurnsAsTheSavedOneWould)
{
	struct Case
	{
		const char *m_pszName;
		float m_flYaw;
		float m_flIdealYaw;
		float m_flYawSpeed;
		bool m_bFacingTarget;
		float m_flTurnedYaw;
	};
	const Case cases[] = {
		{"at rest facing its ideal yaw", 90.0f, 90.0f, -1.0f, false, 90.0f},
		{"turning at its own speed", 0.0f, 200.0f, -1.0f, false, 200.0f},
		// 2 a tenth of a second turns 4 degrees in each of its two turns (the
		// yaw set, the think), both after think gaps of 0.2 s or more.
		{"turning at a given speed", 0.0f, 60.0f, 2.0f, false, 8.0f},
		{"facing a target", 0.0f, 0.0f, -1.0f, true, 0.0f},
	};
	for (const Case &c : cases)
	{
		for (bool bLoaded : {false, true})
		{
			CGenericActor *pActor = Actor();
			pActor->SetLocalAngles(QAngle(0.0f, c.m_flYaw, 0.0f));
			pActor->GetMotor()->SetIdealYawAndSpeed(c.m_flIdealYaw, c.m_flYawSpeed);
			if (c.m_bFacingTarget)
			{
				CBaseFlex *pTarget = Face();
				pTarget->SetAbsOrigin(Vector(0.0f, 100.0f, 0.0f));
				pActor->AddFacingTargetEntity(pTarget, 1.0f, 5.0f);
			}
			if (bLoaded)
			{
				SaveClearAndLoad();
				pActor = LoadedGuide();
				ASSERT_NE(pActor, nullptr) << c.m_pszName;
			}
			m_Globals.m_flCurTime += 0.1f;
			pActor->CallNPCThink();
			EXPECT_NEAR(AngleDifference(pActor->GetLocalAngles().y, c.m_flTurnedYaw), 0.0f, 0.02f)
				<< c.m_pszName << (bLoaded ? ", loaded" : ", never saved");
			EXPECT_EQ(pActor->MotorFacingQuery(), c.m_bFacingTarget)
				<< c.m_pszName << (bLoaded ? ", loaded" : ", never saved");
			gEntList.Clear();
		}
	}
}

// A loaded NPC goes on speaking its line and keeps the floor and its
// silence as long as the saved one would have.
TEST_F(NPCStandInTest, ALoadedNPCGoesOnSpeakingAndKeepsItsSilence)
{
	CGenericActor *pActor = Actor();
	pActor->NoteSpeaking(2.0f, 1.0f);
	pActor->GetExpresser()->BlockSpeechUntil(m_Globals.m_flCurTime + 4.0f);
	const float speechComplete = pActor->GetExpresser()->GetTimeSpeechComplete();
	SaveClearAndLoad();
	pActor = LoadedGuide();
	ASSERT_NE(pActor, nullptr);
	CAI_Expresser *pExpresser = pActor->GetExpresser();
	EXPECT_FLOAT_EQ(pExpresser->GetTimeSpeechComplete(), speechComplete);
	// The talk lock is the level's, not the NPC's: free here, so only the
	// NPC's own times speak.
	ResetSpeechTracking();
	struct Case
	{
		float m_flAdvance;
		bool m_bSpeaking;
		bool m_bFree;
	};
	const Case cases[] = {{0.0f, true, false}, {2.5f, true, false}, {0.6f, false, false}, {1.0f, false, true}};
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime += c.m_flAdvance;
		EXPECT_EQ(pExpresser->IsSpeaking(), c.m_bSpeaking) << c.m_flAdvance;
		EXPECT_EQ(pExpresser->IsFreeToSpeak(), c.m_bFree) << c.m_flAdvance;
	}
}
} // namespace

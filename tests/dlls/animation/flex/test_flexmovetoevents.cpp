// Move-to and face events on a "generic_actor": the scene schedule, the
// movement activity a move-to names, arrival distances, completion while a
// route runs, and the turn of a face event.
#include "flexscenefixture.h"

#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hull.h"

namespace
{
using namespace flexscenetest;

// Builds small scenes with one move-to or face event and runs them on an actor named "face", with
// a second face as the target. Some tests add the event and think, then read the arrival flag, the
// schedule or the motor's ideal yaw. The completion tests instead pass a hand-made record straight
// to IsSceneEventComplete, so only the route, the time and the arrival flag decide. MoveToText
// supplies the event text, running from 0 to 10 s.
std::string MoveToText(const char *pszActivity, float distance)
{
	return std::string("  event moveto \"go\" { time 0 10 param \"!target2\" param2 \"") + pszActivity +
		   "\" distancetotarget " + std::to_string(distance) + " }\n";
}

TEST_F(FlexSceneTest, TheMoveToActivityFollowsTheFirstWordOfItsSecondParameter)
{
	CGenericActor *pActor = Actor(BIPED, "face");
	struct Case
	{
		const char *m_pszText;
		int m_nActivity;
		const char *m_pszCustom;
	};
	// The word is matched by case: "Run" gives ACT_RUN, while "run" is taken as the name of a
	// custom sequence. Only the first word counts, so "sneak quietly" stores "sneak", and an empty
	// text walks.
	const Case cases[] = {
		{"", ACT_WALK, ""},
		{"Walk", ACT_WALK, ""},
		{"Run extra", ACT_RUN, ""},
		{"CrouchWalk", ACT_WALK_CROUCH, ""},
		{"run", ACT_SCRIPT_CUSTOM_MOVE, "run"},
		{"sneak quietly", ACT_SCRIPT_CUSTOM_MOVE, "sneak"},
	};
	for (const Case &c : cases)
	{
		// One actor serves all rows, so a custom name stored by one row would otherwise carry over
		// into the next.
		pActor->m_iszSceneCustomMoveSeq = STRING_NONE;
		ChoreoScene *pScene = ActorScene(MoveToText(c.m_pszText, 0.0f));
		EXPECT_EQ(pActor->GetMoveToActivity(Event(pScene), pActor), c.m_nActivity) << c.m_pszText;
		EXPECT_STREQ(STRING(pActor->m_iszSceneCustomMoveSeq), c.m_pszCustom) << c.m_pszText;
	}
}

TEST_F(FlexSceneTest, AMoveToArrivesWithinHalfTheHullWidthOrTheEventsDistance)
{
	struct Case
	{
		float m_flEventDistance;
		float m_flTargetDistance;
		bool m_bArrived;
	};
	// With no event distance the limit is half of the 30-unit hull, 15: a target at 14 is reached,
	// one at 16 is not. A distance of 64 replaces that limit, so 60 arrives and 70 does not.
	const Case cases[] = {{0.0f, 14.0f, true}, {0.0f, 16.0f, false}, {64.0f, 60.0f, true}, {64.0f, 70.0f, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flEventDistance << " at " << c.m_flTargetDistance);
		CGenericActor *pActor = Actor(BIPED, "face");
		pActor->SetHullType(HULL_WIDE_HUMAN);
		// The rows are built on this width; if the hull changes, the test stops here and not at a
		// puzzling arrival result.
		ASSERT_FLOAT_EQ(AI_HullWidth(HULL_WIDE_HUMAN), 30.0f);
		CBaseFlex *pTarget = Face();
		pTarget->SetAbsOrigin(Vector(c.m_flTargetDistance, 0.0f, 0.0f));
		ChoreoScene *pScene = ActorScene(MoveToText("Walk", c.m_flEventDistance));
		pActor->AddSceneEvent(pScene, Event(pScene), pTarget);
		ASSERT_EQ(pActor->m_ActiveEvents.size(), 1u);
		EXPECT_TRUE(pActor->IsCurSchedule(SCHED_SCENE_GENERIC));
		Think(pActor, pScene, 1.0f);
		EXPECT_EQ(pActor->m_ActiveEvents[0].m_bHasArrived, c.m_bArrived);
		EXPECT_GT(pActor->GetSceneTime(), m_Globals.m_flCurTime);
	}
}

// At 8 s the event has 2 s left: a route of 1.5 s fits and counts as complete, one of 2.5 s does
// not. At 11 s the event is already over, so even the short route no longer fits.
TEST_F(FlexSceneTest, AMoveToIsCompleteWhenTheRouteEndsBeforeTheEventDoes)
{
	struct Case
	{
		float m_flTargetDistance;
		float m_flTime;
		bool m_bComplete;
	};
	// Ground speed 100: 150 units take 1.5 s, 250 take 2.5 s; the event ends at 10.
	const Case cases[] = {{150.0f, 8.0f, true}, {250.0f, 8.0f, false}, {150.0f, 11.0f, false}};
	LoadFloor();
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flTargetDistance << " at " << c.m_flTime);
		CGenericActor *pActor = Actor(BIPED, "face");
		CBaseFlex *pTarget = Face();
		pTarget->SetAbsOrigin(Vector(c.m_flTargetDistance, 0.0f, 0.0f));
		ChoreoScene *pScene = ActorScene(MoveToText("Walk", 0.0f));
		pActor->SetTarget(pTarget);
		AI_NavGoal goal;
		goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, ACT_WALK, 0.0f, 0);
		ASSERT_TRUE(pActor->GetNavigator()->SetGoal(goal));
		pActor->SetGroundSpeed(100.0f);
		// This record is never added to the actor, so no think can mark it as arrived before the
		// check.
		ActorSceneEvent info;
		info.m_pEvent = Event(pScene);
		EXPECT_EQ(pActor->IsSceneEventComplete(&info, c.m_flTime, pScene, Event(pScene)), c.m_bComplete);
	}
}

TEST_F(FlexSceneTest, WithoutARouteAMoveToIsCompleteOnceArrived)
{
	CGenericActor *pActor = Actor(BIPED, "face");
	ChoreoScene *pScene = ActorScene(MoveToText("Walk", 0.0f));
	ActorSceneEvent info;
	info.m_pEvent = Event(pScene);
	// No goal was set on the navigator, so the arrival flag alone turns the answer from false to
	// true.
	EXPECT_FALSE(pActor->IsSceneEventComplete(&info, 1.0f, pScene, Event(pScene)));
	info.m_bHasArrived = true;
	EXPECT_TRUE(pActor->IsSceneEventComplete(&info, 1.0f, pScene, Event(pScene)));
	CBaseFlex *pFace = Face();
	EXPECT_TRUE(pFace->IsSceneEventComplete(&info, 1.0f, pScene, Event(pScene)));
}

TEST_F(FlexSceneTest, AFaceEventTurnsTheActorByTheIntensitysShareOfTheAngle)
{
	struct Case
	{
		const char *m_pszRamp;
		Vector m_vecTarget;
		float m_flIdealYaw;
	};
	// The target stands 90 degrees to one side. An intensity of 0.5 turns the actor by half of
	// that: -45, stored as 315, or 45. Without a ramp the full 90 degrees apply.
	const Case cases[] = {
		{"event_ramp { 0 0.5 0.5 0.5 1.5 0.5 2 0.5 }", Vector(0.0f, -100.0f, 0.0f), 315.0f},
		{"event_ramp { 0 0.5 0.5 0.5 1.5 0.5 2 0.5 }", Vector(0.0f, 100.0f, 0.0f), 45.0f},
		{"", Vector(0.0f, 100.0f, 0.0f), 90.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszRamp);
		CGenericActor *pActor = Actor(BIPED, "face");
		CBaseFlex *pTarget = Face();
		pTarget->SetAbsOrigin(c.m_vecTarget);
		ChoreoScene *pScene =
			ActorScene(std::string("  event face \"turn\" { time 0 2 param \"!target2\" ") + c.m_pszRamp + " }\n");
		pActor->AddSceneEvent(pScene, Event(pScene), pTarget);
		Think(pActor, pScene, 1.0f);
		EXPECT_NEAR(pActor->GetMotor()->GetIdealYaw(), c.m_flIdealYaw, 0.01f);
		EXPECT_TRUE(pActor->IsCurSchedule(SCHED_SCENE_GENERIC));
	}
}

TEST_F(FlexSceneTest, AFaceEventNeedsATargetAndOnItselfOnlyHoldsTheSchedule)
{
	CGenericActor *pActor = Actor(BIPED, "face");
	ChoreoScene *pScene = ActorScene("  event face \"turn\" { time 0 2 param \"!self\" }\n");
	pActor->AddSceneEvent(pScene, Event(pScene), nullptr);
	EXPECT_TRUE(pActor->m_ActiveEvents.empty());
	// The actor is a valid target for its own face event, unlike the null one above: the record is
	// kept, starts in the think and holds the scene schedule.
	pActor->AddSceneEvent(pScene, Event(pScene), pActor);
	Think(pActor, pScene, 1.0f);
	EXPECT_TRUE(pActor->m_ActiveEvents[0].m_bStarted);
	EXPECT_TRUE(pActor->IsCurSchedule(SCHED_SCENE_GENERIC));
}
} // namespace

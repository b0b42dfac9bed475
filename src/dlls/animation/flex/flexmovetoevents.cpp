// Move-to and face scene events: an NPC actor is handed to the generic scene
// schedule and kept there by a scene lock time each think extends; a move-to
// orders a route to its target and stops within the event's distance; a
// face turns the actor toward its target in proportion to the intensity.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/flex/flexsceneconvars.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/contentsmasks.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <algorithm>
#include <cstring>

namespace
{
// The longest a scene lock reaches ahead.
constexpr float SCENE_LOCK_LIMIT = 2.0f;
// Added to the time left, so a lock runs a little past the end it is measured from: 0.5 s left
// gives a lock of 0.7 s, while 5 s left is cut to the limit of 2 s.
constexpr float SCENE_LOCK_MARGIN = 0.2f;
constexpr float FACE_TARGET_DURATION = 0.2f;
constexpr float MOVETO_SHOW_DURATION = 0.12f;
// Flags of the move-to's navigation goal.
constexpr int MOVETO_GOAL_FLAGS = 2;
constexpr float MOVETO_MIN_THRESHOLD = 0.1f;

// Height is left out because the callers measure from the actor's origin to the target's eyes; the
// eye height would otherwise count as distance still to walk.
float HorizontalDistance(const Vector &a, const Vector &b)
{
	return Vector(b.x - a.x, b.y - a.y, 0.0f).Length();
}

float MoveToLockTime(ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	return std::min(SCENE_LOCK_LIMIT, pEvent->GetEndTime() - pScene->GetTime() + SCENE_LOCK_MARGIN);
}

// An arrow from the NPC to the floor under the goal and the NPC's hull there.
void ShowMoveToGoal(CAI_BaseNPC *pNPC, const Vector &goal, int r, int g, int b)
{
	Vector floor;
	pNPC->GetMoveProbe()->FloorPoint(goal, MASK_NPC_MOVE, 0.0f, -64.0f, &floor);
	// Raised by one unit so the arrow does not lie in the floor surface.
	const Vector lift(0.0f, 0.0f, 1.0f);
	DebugDrawHorizontalArrow(pNPC->GetAbsOrigin() + lift, floor + lift, 4.0f, r, g, b, false, MOVETO_SHOW_DURATION);
	DebugDrawBox(floor, AI_HullMins(pNPC->GetHullType()), AI_HullMaxs(pNPC->GetHullType()), r, g, b, 0,
				 MOVETO_SHOW_DURATION);
}

// The first failing test picks the colour: red when the NPC cannot fit on the floor under the
// goal, cyan when it fits but cannot stand there. A usable spot is green for an event that is a
// resume condition and yellow otherwise.
void ShowActiveMoveToGoal(CAI_BaseNPC *pNPC, CChoreoEvent *pEvent)
{
	const Vector goal = pNPC->GetNavigator()->GetGoalTargetPos();
	Vector floor;
	pNPC->GetMoveProbe()->FloorPoint(goal, MASK_NPC_MOVE, 0.0f, -64.0f, &floor);
	if (!pNPC->GetNavigator()->CanFitAtPosition(floor, MASK_NPC_MOVE))
		ShowMoveToGoal(pNPC, goal, 255, 0, 0);
	else if (!pNPC->GetMoveProbe()->CheckStandPosition(floor, MASK_NPC_MOVE))
		ShowMoveToGoal(pNPC, goal, 0, 255, 255);
	else if (pEvent->IsResumeCondition())
		ShowMoveToGoal(pNPC, goal, 0, 255, 0);
	else
		ShowMoveToGoal(pNPC, goal, 255, 255, 0);
}
} // namespace

// Returns true when the NPC already runs the generic scene schedule or has just been switched to
// it, so it can be asked again every think. Actors that are not NPCs get false, and so do NPCs
// whose present schedule may not be broken off.
bool CBaseFlex::EnterSceneSchedule(bool)
{
	CAI_BaseNPC *pNPC = ToAINPC(this);
	if (!pNPC)
		return false;
	if (pNPC->IsCurSchedule(SCHED_SCENE_GENERIC))
		return true;
	if (const CAI_InterruptSet *pInterrupts = pNPC->GetScheduleInterrupts())
	{
		// Works on a copy, so the schedule's own interrupt set stays as it is. A schedule that
		// only COND_PROVOKED could interrupt counts as uninterruptible and is not replaced by a
		// scene.
		CAI_InterruptSet interrupts = *pInterrupts;
		interrupts.Clear(COND_PROVOKED);
		if (interrupts.IsEmpty())
			return false;
	}
	if (!pNPC->CanThinkWhileScripted())
		return false;
	if (pNPC->m_hCine.Get())
		pNPC->LeaveScript();
	pNPC->SetScheduleType(SCHED_SCENE_GENERIC);
	return true;
}

// Only a missing target or an actor that is no NPC makes the start fail. A refused scene schedule
// does not, because ProcessMoveToEvent asks for it again each think.
bool CBaseFlex::StartMoveToEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *,
								 CBaseEntity *pTarget)
{
	if (!pTarget)
		return false;
	pInfo->m_bIsMoving = false;
	pInfo->m_bHasArrived = false;
	CAI_BaseNPC *pNPC = ToAINPC(this);
	if (!pNPC)
		return false;
	if (EnterSceneSchedule())
		pNPC->ExtendSceneTime(MoveToLockTime(pScene, pEvent));
	// An older route has to go first: while the NPC moves, ProcessMoveToEvent only watches for
	// arrival and would not order the event's own route.
	if (pNPC->IsMoving())
		pNPC->GetNavigator()->StopMoving(true);
	return true;
}

// Each think either watches a route under way or tries to order one. The result goes back to
// ProcessSceneEvents, which marks the record as started on true; m_bHasArrived is what
// IsMoveToEventComplete reads once no goal is active.
bool CBaseFlex::ProcessMoveToEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	CBaseEntity *pTarget = pInfo->m_hTarget.Get();
	CAI_BaseNPC *pNPC = ToAINPC(this);
	if (!pTarget || !pNPC || !EnterSceneSchedule())
		return false;
	if (pTarget == this)
		return true;
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	// If the flag is set but the NPC has stopped, this think just clears the flag, and a new route
	// can be ordered on the next one.
	if (pInfo->m_bIsMoving || pNPC->IsMoving())
	{
		if (pNPC->IsMoving())
		{
			if (pEvent->GetDistanceToTarget() >= HorizontalDistance(GetAbsOrigin(), pTarget->EyePosition()))
			{
				pNavigator->StopMoving(true);
				pInfo->m_bHasArrived = true;
			}
		}
		else
			pInfo->m_bIsMoving = false;
	}
	else if (const Task_t *pTask = pNPC->GetCurTask();
			 pTask && (pTask->m_iTask == TASK_PLAY_SCENE || pTask->m_iTask == TASK_WAIT_FOR_MOVEMENT))
	{
		// Reached only while the schedule's current task plays the scene or waits for movement;
		// during other tasks no route is ordered and the event tries again next think.
		const int activity = GetMoveToActivity(pEvent, pNPC);
		pNPC->SetTarget(pTarget);
		const float tolerance = AI_HullWidth(pNPC->GetHullType()) * 0.5f;
		AI_NavGoal goal;
		goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, activity, tolerance, MOVETO_GOAL_FLAGS, pTarget);
		const float distance = HorizontalDistance(GetAbsOrigin(), pTarget->EyePosition());
		const float minimum = std::max(tolerance, MOVETO_MIN_THRESHOLD);
		// The larger of the event's distance and half the hull width decides. With a hull 32 wide
		// the tolerance is 16, so an event distance of 40 gives a threshold of 40, and an event
		// distance of 0 gives 16. An NPC already within it has arrived without taking a step.
		const float threshold = pEvent->GetDistanceToTarget() > minimum ? pEvent->GetDistanceToTarget() : minimum;
		if (distance <= threshold)
			pInfo->m_bHasArrived = true;
		else if (pNavigator->SetGoal(goal, MOVETO_GOAL_FLAGS))
		{
			pNavigator->SetMovementActivity(static_cast<Activity>(activity));
			pNavigator->SetGoalTolerance(std::max(tolerance, pEvent->GetDistanceToTarget()));
			pInfo->m_bIsMoving = true;
		}
		else if (scene_showmoveto.GetFloat() != 0.0f)
			ShowMoveToGoal(pNPC, pTarget->EyePosition(), 255, 0, 255);
	}
	if (scene_showmoveto.GetFloat() != 0.0f && pNPC->IsMoving())
		ShowActiveMoveToGoal(pNPC, pEvent);
	pNPC->ExtendSceneTime(MoveToLockTime(pScene, pEvent));
	return true;
}

bool CBaseFlex::IsMoveToEventComplete(ActorSceneEvent *pInfo, float currentTime, CChoreoEvent *pEvent)
{
	CAI_BaseNPC *pNPC = ToAINPC(this);
	if (!pNPC)
		return true;
	if (!pNPC->GetNavigator()->IsGoalActive())
		return pInfo->m_bHasArrived;
	const float preload = pEvent->GetEndTime() - currentTime;
	if (preload < 0.0f)
		return false;
	const float t = pNPC->GetPathTimeToGoal();
	return t > 0.0f && t <= preload;
}

// Names are compared with case, and an empty name means walking. A name that is neither built in
// nor a registered activity is taken as a custom move sequence.
int CBaseFlex::GetMoveToActivity(CChoreoEvent *pEvent, CAI_BaseNPC *pNPC)
{
	char szName[256];
	pEvent->GetParameters2Head(szName, sizeof(szName));
	if (!szName[0] || strcmp(szName, "Walk") == 0)
		return ACT_WALK;
	if (strcmp(szName, "Run") == 0)
		return ACT_RUN;
	if (strcmp(szName, "CrouchWalk") == 0)
		return ACT_WALK_CROUCH;
	const int activity = ActivityRegistry_IndexForName(szName);
	if (activity >= 0)
		return activity;
	// The name is pooled because szName ends with this call, while the NPC needs it as long as the
	// custom move plays.
	pNPC->m_iszSceneCustomMoveSeq = AllocPooledString(szName);
	return ACT_SCRIPT_CUSTOM_MOVE;
}

bool CBaseFlex::StartFaceEvent(ActorSceneEvent *pInfo, ChoreoScene *, CChoreoEvent *, ChoreoActor *,
							   CBaseEntity *pTarget)
{
	if (!pTarget)
		return false;
	pInfo->m_bIsMoving = false;
	return true;
}

bool CBaseFlex::ProcessFaceEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	CBaseEntity *pTarget = pInfo->m_hTarget.Get();
	if (!pTarget || !EnterSceneSchedule())
		return false;
	// The yaw is taken on processing, not in StartFaceEvent, and is refreshed until
	// ProcessSceneEvents has marked the record as started.
	if (!pInfo->m_bStarted)
		pInfo->m_flInitialYaw = GetLocalAngles().y;
	if (pTarget == this)
		return true;
	CAI_BaseNPC *pNPC = ToAINPC(this);
	if (!pNPC)
		return false;
	const bool bMoving = IsActorMoving();
	// Going from walking to standing or back restarts the turn from the present yaw; the old one
	// would no longer match the actor's heading.
	if (bMoving != pInfo->m_bIsMoving)
		pInfo->m_flInitialYaw = GetLocalAngles().y;
	pInfo->m_bIsMoving = bMoving;
	const float intensity = pEvent->GetIntensity(pScene->GetTime());
	if (bMoving)
		pNPC->AddFacingTargetEntity(pTarget, intensity, FACE_TARGET_DURATION, 0.0f);
	else
	{
		const float ideal = pNPC->CalcIdealYaw(pTarget->EyePosition());
		// Intensity sets how much of the turn is made, measured from the initial yaw and not the
		// current one, so the turn does not compound over thinks. From 10 degrees toward 90 at
		// intensity 0.5, the ideal yaw is 10 + 80 * 0.5 = 50.
		const float delta = AngleDifference(ideal, pInfo->m_flInitialYaw);
		pNPC->GetMotor()->SetIdealYawAndSpeed(AngleMod(pInfo->m_flInitialYaw + delta * intensity), -1.0f);
	}
	// Measured to the scene's stop time, where a move-to measures to its event's end.
	pNPC->ExtendSceneTime(std::min(SCENE_LOCK_LIMIT, pScene->ComputeStopTime() - pScene->GetTime() + SCENE_LOCK_MARGIN));
	return true;
}

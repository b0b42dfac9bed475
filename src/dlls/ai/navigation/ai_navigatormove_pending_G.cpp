// The navigator's movement in its smallest working form: the NPC walks
// straight from waypoint to waypoint at its ground speed, passes path corners
// (firing their pass output and routing on to the next corner) and completes
// at the goal. Movement events are offered to the NPC and otherwise left
// unhandled.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/entities/util/directions.h"
#include "dlls/world/paths/pathtrack.h"

#include <algorithm>

bool CAI_Navigator::SimplifyPath(bool, float)
{
	return false;
}

void CAI_Navigator::OnScheduleChange()
{
	NavDebugText("Schedule change\n");
}

// Tries the NPC's own OverrideMove first, then walks one straight step at the current waypoint.
// False means there was nothing to walk to or no time to walk in. With a ground speed of 200 and
// an interval of 0.1 the step is 20, so a waypoint 50 away is 30 away afterwards.
bool CAI_Navigator::Move(float interval)
{
	// A long gap between calls moves the NPC by one second's ground at most.
	interval = std::min(interval, 1.0f);
	CAI_BaseNPC *pOuter = GetOuter();
	if (pOuter->OverrideMove(interval))
		return true;
	if (GetGoalType() == GOALTYPE_NONE || !GetCurWaypoint() || interval <= 0.0f)
		return false;
	// The flag keeps the activity from being started again on each call of the same move.
	if (!m_bCalledStartMove)
	{
		pOuter->StartMovementActivity(GetMovementActivity() > ACT_IDLE ? GetMovementActivity() : ACT_WALK);
		m_bCalledStartMove = true;
	}
	m_fNavComplete = false;
	const Vector origin = pOuter->GetAbsOrigin();
	Vector toWaypoint = GetCurWaypointPos() - origin;
	// Height is left out: the NPC keeps its own z, and a waypoint above or below it counts as
	// reached by horizontal distance alone.
	toWaypoint.z = 0.0f;
	const float distance = toWaypoint.Length();
	const float step = pOuter->GetGroundSpeed() * interval;
	const float tolerance = CurWaypointIsGoal() ? GetGoalTolerance() : GetWaypointTolerance();
	// Either a step or the tolerance is enough to reach the waypoint, but only a step puts the NPC
	// on it. With a step of 5 and a tolerance of 20, a waypoint 12 away is passed without moving,
	// while one 4 away is stepped onto.
	if (distance <= std::max(step, tolerance))
	{
		if (distance <= step)
			pOuter->SetAbsOrigin(Vector(origin.x + toWaypoint.x, origin.y + toWaypoint.y, origin.z));
		if (CurWaypointIsGoal())
			OnNavComplete();
		else
			AdvancePath();
		return true;
	}
	toWaypoint *= 1.0f / distance;
	pOuter->SetAbsOrigin(origin + toWaypoint * step);
	if (m_pMotor)
		m_pMotor->SetMoveYaw(UTIL_VecToYaw(toWaypoint));
	return true;
}

void CAI_Navigator::OnNavComplete()
{
	// m_fNavComplete is set last, so it ends up true whatever the reset and the NPC's handler do
	// to it.
	NavDebugText("Nav complete\n");
	ResetMoveState();
	GetOuter()->HandleMovementComplete();
	m_fNavComplete = true;
}

int CAI_Navigator::MoveGroundStep()
{
	return 0;
}

int CAI_Navigator::MoveClimb()
{
	return 0;
}

int CAI_Navigator::MoveJump()
{
	return 0;
}

int CAI_Navigator::RunLocalMove(LocalMoveGoal &)
{
	return 0;
}

void CAI_Navigator::BuildLocalMoveGoal(LocalMoveGoal *) {}

bool CAI_Navigator::CheckWaypointReached(int *)
{
	return false;
}

float CAI_Navigator::QueryYawSpeed()
{
	const float speed = GetOuter()->QueryYawSpeed();
	// A negative answer from the NPC selects its maximum yaw speed; zero is a real answer and is
	// kept.
	return speed >= 0.0f ? speed : GetOuter()->MaxYawSpeed();
}

bool CAI_Navigator::OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	return GetOuter()->OnBaseMoveComputed(goal, clearDistance, pOutcome);
}

bool CAI_Navigator::OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	return GetOuter()->OnObstructionBeforeSteer(goal, clearDistance, pOutcome);
}

bool CAI_Navigator::OnSteerFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	return GetOuter()->OnSteerFailed(goal, clearDistance, pOutcome);
}

bool CAI_Navigator::OnLocalNavigationFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	return GetOuter()->OnLocalNavigationFailed(goal, clearDistance, pOutcome);
}

bool CAI_Navigator::OnStopDistanceShort(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	return GetOuter()->OnStopDistanceShort(goal, clearDistance, pOutcome);
}

bool CAI_Navigator::OnMoveBlocked(int *pOutcome)
{
	return GetOuter()->OnMoveBlocked(pOutcome);
}

bool CAI_Navigator::OnMoveStalled(const LocalMoveGoal &goal)
{
	return GetOuter()->OnMoveStalled(goal);
}

bool CAI_Navigator::OnMoveExecuteFailed(const LocalMoveGoal &goal, const MoveProbeResult &result,
										MotorMoveResult motorResult, int *pOutcome)
{
	return GetOuter()->OnMoveExecuteFailed(goal, result, motorResult, pOutcome);
}

// Returns whether a waypoint is left to head for. At a goal waypoint it returns true and leaves
// the waypoint in place.
bool CAI_Navigator::AdvancePath()
{
	NavDebugText("Advancing path\n");
	AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent)
		return false;
	// Fired before the goal test, so a corner that is also the goal still fires its output here.
	if (CPathTrack *pTrack = ToPathTrack(pCurrent->hPathCorner.Get()))
		pTrack->m_OnPass.FireOutput(GetOuter(), pTrack);
	if (pCurrent->Flags() & WPFLAG_GOAL)
		return true;
	// Read before NextWaypoint moves the path on; pCurrent is not used after that.
	const bool bWasPathCorner = (pCurrent->Flags() & WPFLAG_PATH_CORNER) != 0;
	GetPath()->NextWaypoint();
	AI_Waypoint_t *pNext = GetCurWaypoint();
	if (!pNext)
		return false;
	// Two corners in a row mean that the old corner's route is used up. The new corner becomes the
	// goal entity, and the rebuilt route carries the corner after it.
	if (bWasPathCorner && (pNext->Flags() & WPFLAG_PATH_CORNER))
	{
		CBaseEntity *pCorner = pNext->hPathCorner.Get();
		GetOuter()->SetGoalEnt(pCorner);
		if (!BuildPathCornerRoute(pCorner))
			return false;
	}
	return GetCurWaypoint() != nullptr;
}

void CAI_Navigator::OnNavFailed(int failCode, bool bRetry)
{
	CAI_BaseNPC *pOuter = GetOuter();
	// If the NPC refuses the failure, nothing is reset and its task goes on.
	if (pOuter->ShouldFailNav(bRetry))
	{
		NavFailedNoTask(bRetry);
		pOuter->SetIdealActivity(pOuter->GetStoppedActivity());
		TaskFail(failCode);
	}
}

void CAI_Navigator::NavFailedNoTask(bool bNotify)
{
	NavDebugText("Nav failed\n");
	if (bNotify)
		GetOuter()->OnMovementFailed();
	ResetMoveState();
	// A failed move counts as complete too, so m_bLastNavFailed is what tells the two apart.
	// BuildRoute also reads it and then drops the stopping path.
	m_fNavComplete = true;
	m_bLastNavFailed = true;
}

bool CAI_Navigator::GetPointAlongPath(Vector *, float, bool)
{
	return false;
}

int CAI_Navigator::ProgressFlyPath(const AI_ProgressFlyPathParams &)
{
	return AINPP_NO_CHANGE;
}

float CAI_Navigator::MovementCost(int, const Vector &from, const Vector &to)
{
	return (to - from).Length();
}

void CAI_Navigator::DrawRoute() {}

// The navigator's walk along its route every think: the bounded loop of steps
// (ground and fly through the local navigator and the motor, climbs and jumps
// through the motor alone), waypoint arrival and advancing (path corners told
// they were passed, doors opened), and what happens when a step fails: stale
// links marked and a new route tried, then the task failed or, for an NPC that
// may not fail, physics solvers and skipping ahead along the route.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_node.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstring>

namespace
{
// A think takes at most this many steps; more means the steps keep undoing
// each other.
constexpr int NAV_MAX_STEPS_PER_THINK = 17;
// Movement intervals are clamped to this, so a late think does not jump.
constexpr float NAV_MAX_MOVE_INTERVAL = 1.0f;
// A waypoint this near is reached (farther while NPCs move by physics).
constexpr float NAV_WAYPOINT_REACHED_DISTANCE = 0.0625f;
constexpr float NAV_WAYPOINT_REACHED_DISTANCE_QPHYSICS = 0.25f;
// A ground step slower and shorter than these did not really move.
constexpr float NAV_STALLED_SPEED = 0.01f;
constexpr float NAV_STALLED_DISTANCE = 0.01f;
// A climb with less than this left has arrived.
constexpr float NAV_CLIMB_ARRIVED_DISTANCE = 0.01f;
// One climb probe looks at most this far, stopping just short of the waypoint.
constexpr float NAV_CLIMB_PROBE_DISTANCE = 0.1f;
constexpr float NAV_CLIMB_PROBE_SHORTFALL = 0.005f;
// A failed move whose blocker is a heavy or unmovable physics object this
// shaped closes every link of the node the NPC cannot fit at.
constexpr float NAV_HEAVY_BLOCKER_MASS = 200.0f;
constexpr float NAV_BLOCKER_LONG_SIDE = 40.0f;
constexpr float NAV_BLOCKER_SHORT_SIDE = 30.0f;
// How long a link that failed stays stale before it is tried again.
constexpr float NAV_STALE_LINK_RECHECK = 4.0f;
// How long a physics solver keeps the NPC and a blocker apart.
constexpr float NAV_BLOCKER_SOLVER_TIME = 10.0f;
// How far below a skipped-to waypoint the floor is looked for.
constexpr float NAV_SKIP_AHEAD_FLOOR_DEPTH = 64.0f;

// A copy of the chain from pFirst on; null when the pool runs out.
AI_Waypoint_t *CopyWaypointChain(const AI_Waypoint_t *pFirst)
{
	// The tail pointer lets copies be appended, so the chain keeps its order. If a copy cannot be
	// made, the part already built is freed and the caller has nothing to release. An empty chain
	// also gives null.
	AI_Waypoint_t *pHead = nullptr;
	AI_Waypoint_t *pTail = nullptr;
	for (const AI_Waypoint_t *p = pFirst; p; p = p->GetNext())
	{
		AI_Waypoint_t *pCopy = new AI_Waypoint_t(*p);
		if (!pCopy)
		{
			DeleteWaypointChain(pHead);
			return nullptr;
		}
		if (pTail)
			pTail->SetNext(pCopy);
		else
			pHead = pCopy;
		pTail = pCopy;
	}
	return pHead;
}
} // namespace

// Checks that there is a goal, an activity and a waypoint, then takes steps until the time is used
// up, the navigation completes or a step fails. Returns true when the NPC moved itself through
// OverrideMove or at least one step ended with PROBE_OK.
bool CAI_Navigator::Move(float flInterval)
{
	flInterval = std::min(flInterval, NAV_MAX_MOVE_INTERVAL);
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->OverrideMove(flInterval))
		return true;

	if (GetGoalType() == GOALTYPE_NONE)
	{
		// Clearing the remembered activities keeps the restore further down from bringing an old
		// walk back when the next goal arrives.
		m_prevMoveActivity = ACT_RESET;
		m_prevArrivalActivity = ACT_RESET;
		EndClimbIfClimbing();
		GetMotor()->EndMove();
		return false;
	}

	// A turn still remembered more than 5 seconds after the path's start is taken to be stuck, and
	// forgetting it lets the movement go on.
	if (pNPC->HasMemory(AI_MEMORY_TURNING) && CurrentTime() - GetPath()->GetStartTime() > 5.0f)
	{
		pNPC->Forget(AI_MEMORY_TURNING);
		NavDebugText("NPC appears stuck turning. Proceeding.\n");
	}

	// If the path has lost its movement activity while the NPC was moving before, the earlier one
	// is put back. Otherwise the test below would end the move although a goal remains.
	if (m_prevMoveActivity > ACT_IDLE && GetPath()->GetMovementActivity() <= ACT_IDLE)
		GetPath()->SetMovementActivity(pNPC->ResolveTranslatedActivity(m_prevMoveActivity));

	if (GetPath()->GetMovementActivity() <= ACT_IDLE)
	{
		EndClimbIfClimbing();
		GetMotor()->EndMove();
		return false;
	}

	GetMotor()->SetMoveInterval(flInterval);

	if (GetGoalType() == GOALTYPE_NONE)
	{
		DevWarning("Move requested with no route!\n");
		OnNavFailed(FAIL_NO_ROUTE_GOAL, false);
		return false;
	}
	if (!GetPath()->GetCurWaypoint())
	{
		DevWarning("Move goal with no route!\n");
		// The goal is removed before the failure is reported. False is passed for retrying, so
		// OnNavFailed does not try to unblock a route that does not exist.
		GetPath()->Clear();
		OnNavFailed(FAIL_NO_ROUTE, false);
		return false;
	}

	if (pNPC->m_flMoveWaitFinished > CurrentTime())
	{
		// A wait only pauses the motor, keeping the goal and route for the think after the wait.
		GetMotor()->PauseMove();
		return false;
	}

	bool bMoved = false;
	int outcome = PROBE_OK;
	int nSteps = 0;
	m_fNavComplete = false;
	// A step that merely passes a waypoint gives 1, which is no failure, so the remaining interval
	// can go to the next waypoint in the same think. OnNavComplete and NavFailedNoTask end the
	// loop through m_fNavComplete.
	while (!m_fNavComplete && GetMotor()->GetMoveInterval() > 0.0f)
	{
		if (!m_bCalledStartMove)
		{
			GetMotor()->BeginMove();
			m_bCalledStartMove = true;
		}
		// The ground entity of a big step matters only while the NPC stands on it.
		if (m_hBigStepGroundEnt.Get() && m_hBigStepGroundEnt.Get() != pNPC->GetGroundEntity())
			m_hBigStepGroundEnt = nullptr;
		if (!GetPath()->GetCurWaypoint())
		{
			// A step ran the route out without completing it (a path corner
			// whose next route could not be built): there is nowhere to go.
			OnNavFailed(FAIL_NO_ROUTE, false);
			break;
		}

		const Navigation_t waypointType = GetPath()->CurWaypointNavType();
		switch (waypointType)
		{
		case NAVTYPE_GROUND:
		case NAVTYPE_FLY:
			outcome = MoveGroundStep();
			break;
		case NAVTYPE_JUMP:
			outcome = MoveJump();
			break;
		case NAVTYPE_CLIMB:
			outcome = MoveClimb();
			break;
		default:
			DevMsg("Bogus route move type!");
			outcome = PROBE_ILLEGAL;
			break;
		}

		// Passing a waypoint gives 1 and does not count as movement by itself.
		if (outcome == PROBE_OK)
			bMoved = true;

		// At the seventeenth step with time still left, the loop is treated as blocked. For
		// walking and flying, OnMoveBlocked may turn the outcome into a harmless one, which ends
		// this think without a failure. Climbs and jumps stay illegal and go on to the failure
		// handling below.
		if (++nSteps >= NAV_MAX_STEPS_PER_THINK && outcome >= PROBE_OK && !m_fNavComplete &&
			GetMotor()->GetMoveInterval() > 0.0f)
		{
			DevMsg("ERROR: %s navigation not terminating. Possibly bad cyclical solving?\n", pNPC->GetDebugName());
			outcome = PROBE_ILLEGAL;
			if (waypointType == NAVTYPE_GROUND || waypointType == NAVTYPE_FLY)
				OnMoveBlocked(&outcome);
			if (outcome >= PROBE_OK)
				break;
		}
		if (outcome < PROBE_OK)
			break;
	}

	if (outcome < PROBE_OK)
	{
		// An NPC in a walker's way may soon move, so the link is not blamed for it. During a climb
		// or jump, or with another kind of blocker, the link is marked and a new route is tried
		// first.
		const bool bWalking = m_navType != NAVTYPE_JUMP && m_navType != NAVTYPE_CLIMB &&
							  GetPath()->CurWaypointNavType() != NAVTYPE_JUMP;
		if (!(outcome == PROBE_BLOCKED_NPC && bWalking) && MarkFailedLinks() && GetPath()->GetCurWaypoint())
		{
			// The old route is kept aside in case no other is found.
			AI_Waypoint_t *pOldRoute = CopyWaypointChain(GetPath()->GetCurWaypoint());
			if (pOldRoute)
			{
				// Both arguments are false so that the search neither completes nor fails the
				// task. If it finds nothing, the copy goes back into the path, and
				// SkipAheadOnRoute still has waypoints to work with.
				if (FindPath(false, false))
				{
					DeleteWaypointChain(pOldRoute);
					return bMoved;
				}
				GetPath()->SetWaypoints(pOldRoute);
			}
		}
		OnNavFailed(outcome == PROBE_ILLEGAL ? FAIL_NO_ROUTE_ILLEGAL : FAIL_NO_ROUTE_BLOCKED, true);
	}
	return bMoved;
}

void CAI_Navigator::EndClimbIfClimbing()
{
	if (m_navType != NAVTYPE_CLIMB)
		return;
	GetMotor()->EndClimb();
	SetNavType(NAVTYPE_GROUND);
}

// Makes the navigation type agree with the waypoint before a ground or fly step. A leftover climb
// or jump is ended in the motor before the type becomes ground. A fly waypoint is not adjusted
// this way: an NPC that is not flying gets false, which its caller turns into PROBE_ILLEGAL.
bool CAI_Navigator::PrepareGroundMove()
{
	m_bBlockedByNPCThisStep = false;
	const Navigation_t waypointType = GetPath()->CurWaypointNavType();
	if (waypointType == NAVTYPE_FLY && m_navType != NAVTYPE_FLY)
		return false;
	if (waypointType == NAVTYPE_GROUND && m_navType != NAVTYPE_GROUND)
	{
		DevMsg("Warning: %s(%s) appears to have wrong nav type in CAI_Navigator::MoveGround()\n",
			   GetOuter()->GetClassname(), GetOuter()->GetDebugName());
		if (m_navType == NAVTYPE_CLIMB)
			GetMotor()->EndClimb();
		else if (m_navType == NAVTYPE_JUMP)
			GetMotor()->EndJump();
		SetNavType(NAVTYPE_GROUND);
	}
	SimplifyPath(false, -1.0f);
	return true;
}

// Passes a waypoint already reached, or else sets the movement animation, describes the move and
// runs it through the local navigator and motor.
int CAI_Navigator::MoveGroundStep()
{
	if (!PrepareGroundMove())
		return PROBE_ILLEGAL;

	int outcome = PROBE_OK;
	if (CheckWaypointReached(&outcome))
		return outcome;

	CAI_BaseNPC *pNPC = GetOuter();
	// The animation state is saved before SetActivity can change it, because a step that gets
	// nowhere puts it back below.
	const Activity previousActivity = pNPC->GetActivity();
	const Activity previousTranslated = pNPC->m_translatedActivity;
	const int previousSequence = pNPC->GetSequence();
	const float previousCycle = pNPC->GetCycle();
	const Vector previousPosition = pNPC->GetAbsOrigin();

	pNPC->SetActivity(GetPath()->GetMovementActivity());
	// A transition without ground speed ends the step before any move is built. With another
	// activity the missing speed is only logged, and the step goes on.
	if (m_bValidateActivitySpeed && pNPC->GetGroundSpeed() <= 0.0f)
	{
		if (pNPC->GetActivity() == ACT_TRANSITION)
			return PROBE_OK;
		DevMsg("%s moving with speed <= 0 (%s)\n", pNPC->GetClassname(), pNPC->SequenceName(pNPC->GetSequence()));
	}

	LocalMoveGoal goal;
	BuildLocalMoveGoal(&goal);
	outcome = RunLocalMove(goal);

	// Both the planned speed and the distance covered must be tiny. A fast NPC held in place, or a
	// slow one carried along, keeps its movement animation.
	if (outcome == PROBE_OK && goal.speed < NAV_STALLED_SPEED &&
		(pNPC->GetAbsOrigin() - previousPosition).Length() < NAV_STALLED_DISTANCE)
	{
		// Nothing moved: a walk would only tread on the spot, so the NPC goes
		// on with what it played before.
		if (pNPC->GetSequence() != previousSequence)
		{
			pNPC->ResetSequence(previousSequence);
			pNPC->SetCycle(previousCycle);
		}
		// The members are written directly, since SetActivity could choose a sequence again after
		// the old one was restored.
		pNPC->m_Activity = previousActivity;
		pNPC->m_translatedActivity = previousTranslated;
	}
	return outcome;
}

// Distance is measured for the current navigation type, and a distance equal to the limit counts
// as reached. pOutcome is written only when the result is true: PROBE_OK at the goal, where the
// navigation completes, and 1 at other waypoints, after which the loop takes the next one.
bool CAI_Navigator::CheckWaypointReached(int *pOutcome)
{
	const float reached = npc_qphysics.GetBool() ? NAV_WAYPOINT_REACHED_DISTANCE_QPHYSICS : NAV_WAYPOINT_REACHED_DISTANCE;
	if (MoveDistance(m_navType, GetOuter()->GetAbsOrigin(), GetPath()->CurWaypointPos()) > reached)
		return false;
	if (GetPath()->CurWaypointIsGoal())
	{
		OnNavComplete();
		*pOutcome = PROBE_OK;
	}
	else
	{
		AdvancePath();
		*pOutcome = 1;
	}
	return true;
}

// Describes one step toward the current waypoint for the local navigator. The waypoint is used
// without a null test, so the caller must have made sure there is one, as the loop in Move does.
void CAI_Navigator::BuildLocalMoveGoal(LocalMoveGoal *pGoal)
{
	*pGoal = LocalMoveGoal();
	const AI_Waypoint_t *pWaypoint = GetPath()->GetCurWaypoint();
	const Vector origin = GetOuter()->GetAbsOrigin();
	pGoal->navType = m_navType;
	pGoal->target = pWaypoint->vecLocation;
	pGoal->maxDistance = MoveDistance(m_navType, origin, pGoal->target);
	MoveDirection(m_navType, origin, pGoal->target, &pGoal->dir);
	pGoal->facing = pGoal->dir;
	// The movement sequence's own speed; one without motion that the NPC is
	// playing moves at the NPC's ground speed for it.
	CAI_BaseNPC *pNPC = GetOuter();
	const int sequence = GetMovementSequence();
	pGoal->speed = pNPC->SequenceGroundSpeed(sequence);
	if (pGoal->speed <= 0.0f && sequence == pNPC->GetSequence())
		pGoal->speed = pNPC->GetGroundSpeed();
	// The step is capped at the waypoint. At speed 200 and an interval of 0.1 the plan is 20
	// units, but with only 12 left it is 12.
	pGoal->plannedTravel = std::min(pGoal->speed * GetMotor()->GetMoveInterval(), pGoal->maxDistance);
	pGoal->moveTarget = GetNavTargetEntity();
	// A waypoint followed by one of another type, such as ground before a climb, is marked as a
	// transition. The goal flag takes precedence over it.
	if (pWaypoint->Flags() & WPFLAG_GOAL)
		pGoal->flags |= LOCALMOVE_TARGET_IS_GOAL;
	else if (pWaypoint->GetNext() && pWaypoint->GetNext()->NavType() != pWaypoint->NavType())
		pGoal->flags |= LOCALMOVE_TARGET_IS_TRANSITION;
	pGoal->route = GetPath();
}

// Lets the local navigator examine the move first and hands it to the motor only on PROBE_OK. The
// blocker found is kept for MarkFailedLinks and OnNavFailed, and a clear move forgets it.
int CAI_Navigator::RunLocalMove(LocalMoveGoal &goal)
{
	// The times are equal only when the route was simplified successfully at this very moment,
	// normally in PrepareGroundMove just before.
	const bool bOnlyNear = m_flLastSuccessfulSimplifyTime == CurrentTime();
	int outcome = GetLocalNavigator()->MoveCalc(goal, bOnlyNear);
	if (outcome != PROBE_OK)
	{
		m_hLastBlockingEnt = goal.directProbe.blocker;
		// 1 is not a failure, so the motor's move is neither ended nor reported as blocked.
		if (outcome == 1)
			return outcome;
		GetMotor()->EndMove();
	}
	else
	{
		m_hLastBlockingEnt = nullptr;
		if (!m_fNavComplete)
			outcome = GetMotor()->ExecuteMove(goal);
	}
	// The outcome is passed by address because OnMoveBlocked may replace the failure with a result
	// that lets the move go on.
	if (outcome < PROBE_OK)
		OnMoveBlocked(&outcome);
	return outcome;
}

// Carries a jump over several steps with m_navType as its state. From the ground the jump is
// probed and begun, in the air the motor advances it, and back on the ground it is ended and the
// waypoint passed.
int CAI_Navigator::MoveJump()
{
	CAI_BaseNPC *pNPC = GetOuter();
	const bool bOnGround = (pNPC->GetFlags() & FL_GROUNDED) != 0;
	if (m_navType != NAVTYPE_JUMP)
	{
		// An NPC that is already in the air has to land before a jump can begin, so the motor only
		// carries it on.
		if (!bOnGround)
		{
			GetMotor()->JumpStep();
			return PROBE_OK;
		}
		MoveProbeResult result;
		GetMoveProbe()->ProbeMove(NAVTYPE_JUMP, pNPC->GetAbsOrigin(), GetPath()->CurWaypointPos(), MASK_NPC_MOVE,
								  GetNavTargetEntity(), 100.0f, 0, &result);
		// A failed probe returns its own outcome, so Move can still tell an NPC in the way from
		// other obstacles. On success the same probe supplies the velocity for the jump.
		if (!result.IsOk())
			return result.outcome;
		SetNavType(NAVTYPE_JUMP);
		NavDebugText("Jump start\n");
		GetMotor()->BeginJump(result.jumpVelocity);
		return PROBE_OK;
	}
	if (!bOnGround)
	{
		GetMotor()->JumpStep();
		return PROBE_OK;
	}
	NavDebugText("Jump stop\n");
	// While the motor has not finished landing, the type stays NAVTYPE_JUMP and this branch is
	// tried again at the next step.
	if (!GetMotor()->EndJump())
		return PROBE_OK;
	SetNavType(NAVTYPE_GROUND);
	if (GetPath()->CurWaypointIsGoal())
	{
		OnNavComplete();
		return PROBE_OK;
	}
	AdvancePath();
	return 1;
}

// Starts a climb if needed, looks a little ahead for an NPC in the way, then moves one step toward
// the waypoint. The result is 1 when the waypoint is reached, 0 while the climb goes on and
// another value when it fails.
int CAI_Navigator::MoveClimb()
{
	CAI_BaseNPC *pNPC = GetOuter();
	const Vector destination = GetPath()->CurWaypointPos();
	const float yaw = GetPath()->CurWaypointYaw();
	Vector direction;
	MoveDirection(NAVTYPE_CLIMB, pNPC->GetAbsOrigin(), destination, &direction);
	float distance = MoveDistance(NAVTYPE_CLIMB, pNPC->GetAbsOrigin(), destination);

	if (m_navType != NAVTYPE_CLIMB)
	{
		NavDebugText("Climb start\n");
		GetMotor()->BeginClimb(destination, direction, distance, yaw);
	}
	SetNavType(NAVTYPE_CLIMB);

	if (distance > NAV_CLIMB_ARRIVED_DISTANCE)
	{
		// With 2 units left the probe looks 0.1 ahead; with 0.05 left it looks 0.045, so it stays
		// short of the waypoint itself.
		const float probeDistance = std::min(distance - NAV_CLIMB_PROBE_SHORTFALL, NAV_CLIMB_PROBE_DISTANCE);
		MoveProbeResult result;
		GetMoveProbe()->ProbeMove(NAVTYPE_CLIMB, pNPC->GetAbsOrigin(), pNPC->GetAbsOrigin() + direction * probeDistance,
								  MASK_NPC_MOVE, GetNavTargetEntity(), 100.0f, 0, &result);
		if (result.outcome == PROBE_BLOCKED_NPC && result.blocker && result.blocker->IsNPC() &&
			ClimbBlockerMatters(static_cast<CAI_BaseNPC *>(result.blocker), direction))
		{
			CAI_BaseNPC *pBlocker = static_cast<CAI_BaseNPC *>(result.blocker);
			// The other NPC's navigator fills this navigator's stopping path, and the time noted
			// below records when that was done.
			if (pBlocker->GetNavigator())
				pBlocker->GetNavigator()->BuildStoppingPath(m_stoppingPath);
			m_flStoppingPathTime = CurrentTime();
			// The search runs with the type set to ground and gravity 1, as for a walking NPC.
			// Both are set back to their climbing values before the result is examined, so the
			// failure branch ends the climb from a consistent state.
			SetNavType(NAVTYPE_GROUND);
			pNPC->m_flGravity = 1.0f;
			const bool bRerouted = FindPath(false, false);
			pNPC->m_flGravity = 0.0f;
			SetNavType(NAVTYPE_CLIMB);
			if (!bRerouted)
			{
				NavDebugText("Climb fail\n");
				GetMotor()->EndClimb();
				SetNavType(NAVTYPE_GROUND);
				return PROBE_BLOCKED_NPC;
			}
			// The route was replaced, so the destination computed at the top no longer holds; 1
			// makes the loop start afresh with the new waypoint.
			return 1;
		}
	}

	const int result = GetMotor()->MoveClimbStep(destination, direction, distance, yaw);
	if (result == 1)
	{
		// The next waypoint's type must be read before AdvancePath, which makes that waypoint the
		// current one. When another climb follows, the motor's climb is kept running without a
		// break.
		const AI_Waypoint_t *pNext = GetPath()->GetCurWaypoint()->GetNext();
		const bool bClimbGoesOn = pNext && pNext->NavType() == NAVTYPE_CLIMB;
		if (pNext && !GetPath()->CurWaypointIsGoal())
			AdvancePath();
		else
			OnNavComplete();
		if (!bClimbGoesOn)
		{
			NavDebugText("Climb stop\n");
			GetMotor()->EndClimb();
			SetNavType(NAVTYPE_GROUND);
		}
	}
	else if (result != 0)
	{
		NavDebugText("Climb fail (2)\n");
		GetMotor()->EndClimb();
		SetNavType(NAVTYPE_GROUND);
	}
	return result;
}

// Decides whether an NPC in the way of a climb is worth a new route. One that stands still is,
// wherever it is heading.
bool CAI_Navigator::ClimbBlockerMatters(CAI_BaseNPC *pBlocker, const Vector &direction) const
{
	if (!pBlocker->IsMoving())
		return true;
	// A moving NPC only matters when it climbs toward this one.
	CAI_Navigator *pOther = pBlocker->GetNavigator();
	// When this NPC is climbing up, a moving blocker is disregarded, as is one that is not
	// climbing itself.
	if (!pOther || pOther->GetNavType() != NAVTYPE_CLIMB || direction.z > NAV_CLIMB_ARRIVED_DISTANCE)
		return false;
	if (!pOther->GetPath()->GetCurWaypoint())
		return false;
	Vector otherDirection;
	MoveDirection(NAVTYPE_CLIMB, pBlocker->GetAbsOrigin(), pOther->GetPath()->CurWaypointPos(), &otherDirection);
	// Opposite directions give a negative product: down (0, 0, -1) against up (0, 0, 1) gives -1.
	// Two NPCs climbing down give 1, and this one can simply follow.
	return DotProduct(otherDirection, direction) < 0.0f;
}

// Passes the current waypoint: a path corner gets its input, a door is opened, then the next
// waypoint becomes current. Returns false when no waypoint is left or a corner's following route
// cannot be built.
bool CAI_Navigator::AdvancePath()
{
	NavDebugText("Advancing path\n");
	AI_Waypoint_t *pCurrent = GetPath()->GetCurWaypoint();
	if (!pCurrent)
		return false;
	const bool bPassedPathCorner = (pCurrent->Flags() & WPFLAG_PATH_CORNER) != 0;
	if (bPassedPathCorner)
	{
		if (CBaseEntity *pCorner = pCurrent->hPathCorner.Get())
		{
			variant_t empty;
			pCorner->AcceptInput("InPass", GetOuter(), pCorner, empty, 0);
		}
		// The input may have changed the route.
		pCurrent = GetPath()->GetCurWaypoint();
		if (!pCurrent)
			return false;
	}

	// The goal waypoint is not dropped here. It stays current and the caller decides about
	// completing the navigation.
	if (GetPath()->CurWaypointIsGoal())
		return true;

	// The door is kept in the waypoint being passed, so it must be opened before NextWaypoint
	// moves on.
	if (pCurrent->Flags() & WPFLAG_DOOR)
	{
		if (CBaseEntity *pDoor = pCurrent->m_hData.Get())
			GetOuter()->OpenDoor(pDoor);
		else
			DevMsg("%s trying to open a door that has been deleted!\n", GetOuter()->GetDebugName());
	}

	GetPath()->NextWaypoint();

	if (bPassedPathCorner)
	{
		// After one path corner the next becomes the NPC's goal entity, and the route is extended
		// from it. If that fails the path can be left without a waypoint, which Move tests for at
		// its next step.
		const AI_Waypoint_t *pNext = GetPath()->GetCurWaypoint();
		CBaseEntity *pCorner = pNext ? pNext->hPathCorner.Get() : nullptr;
		if (pCorner)
		{
			GetOuter()->SetGoalEnt(pCorner);
			if (!BuildPathCornerRoute(pCorner))
				return false;
		}
	}
	return GetPath()->GetCurWaypoint() != nullptr;
}

// Marks what the NPC failed to walk as stale for a while, so that the next search avoids it. True
// tells Move that something changed and a new search is worthwhile. Only a waypoint on a network
// node can be traced back to links.
bool CAI_Navigator::MarkFailedLinks()
{
	const AI_Waypoint_t *pWaypoint = GetPath()->GetCurWaypoint();
	CAI_Network *pNetwork = GetNetwork();
	if (!m_fRememberStaleNodes || !pWaypoint || !(pWaypoint->Flags() & WPFLAG_NODE) || pWaypoint->nNode < 0 ||
		!pNetwork)
		return false;
	CAI_Node *pDest = pNetwork->GetNode(pWaypoint->nNode);
	if (!pDest)
		return false;
	const float recheck = CurrentTime() + NAV_STALE_LINK_RECHECK;

	if (IsLargeUnmovableBlocker(m_hLastBlockingEnt.Get()) && !CanFitAtNode(pWaypoint->nNode, MASK_NPC_MOVE))
	{
		// The node is filled by the object: none of its links can be walked.
		for (int i = 0; i < pDest->NumLinks(); ++i)
		{
			CAI_Link *pLink = pDest->GetLinkByIndex(i);
			pLink->m_nFlags |= LINK_STALE;
			pLink->m_flRecheckTime = recheck;
		}
		return true;
	}

	// In the ordinary case only the link from the last node reached to this waypoint's node is
	// marked. Before the NPC has reached any node there is no such link to name.
	const int from = GetPath()->GetLastNodeReached();
	if (from < 0)
		return false;
	CAI_Node *pFrom = pNetwork->GetNode(from);
	CAI_Link *pLink = pFrom ? pFrom->GetLink(pWaypoint->nNode) : nullptr;
	if (!pLink)
		return false;
	pLink->m_nFlags |= LINK_STALE;
	pLink->m_flRecheckTime = recheck;
	return true;
}

bool CAI_Navigator::IsLargeUnmovableBlocker(CBaseEntity *pBlocker)
{
	if (!pBlocker || pBlocker->IsPlayer() || pBlocker->IsNPC() ||
		pBlocker->GetMoveType() != MOVETYPE_QPHYSICS)
		return false;
	IPhysicsObject *pObject = pBlocker->GetPhysicsObject();
	// An object that cannot move qualifies at any mass; a movable one must be heavier than 200,
	// and exactly 200 is not enough.
	if (!pObject || (pObject->IsMoveable() && pObject->GetMass() <= NAV_HEAVY_BLOCKER_MASS))
		return false;
	const Vector size = pBlocker->CollisionProp()->OBBSize();
	// Both limits must be met. A box of 48 by 32 by 32 qualifies, while a plate of 48 by 48 by 8
	// does not, because its shortest side is under 30.
	const float longest = std::max({size.x, size.y, size.z});
	const float shortest = std::min({size.x, size.y, size.z});
	return longest > NAV_BLOCKER_LONG_SIDE && shortest >= NAV_BLOCKER_SHORT_SIDE;
}

// Either fails the task or, for an NPC that has to keep going, counts the failure and tries to
// free it. With bRetry false that second case stops after the counting.
void CAI_Navigator::OnNavFailed(int failCode, bool bRetry)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->ShouldFailNav(bRetry))
	{
		// The navigation state is closed before the task fails, so whatever reacts to the failure
		// finds the move already ended.
		NavFailedNoTask(bRetry);
		pNPC->SetIdealActivity(pNPC->GetStoppedActivity());
		TaskFail(failCode);
		return;
	}

	++m_nNavFailCounter;
	m_flLastNavFailTime = CurrentTime();
	if (!bRetry || !pNPC->NavBlockedHook())
		return;
	m_timeBeginFailedSteer = FLT_MAX;

	CBaseEntity *pBlocker = m_hLastBlockingEnt.Get();
	// A player or a func_tracktrain gets no solver; those cases go on to skipping ahead.
	if (pBlocker && !pBlocker->IsPlayer() && std::strcmp(pBlocker->GetClassname(), "func_tracktrain") != 0)
	{
		NPCPhysics_CreateSolver(pNPC, pBlocker, true, NAV_BLOCKER_SOLVER_TIME);
		// A zero counter keeps the skip below from running as well: the solver alone should let
		// the NPC through, and the present route is kept.
		m_nNavFailCounter = 0;
	}
	if (m_nNavFailCounter > 0 && SkipAheadOnRoute())
		m_nNavFailCounter = 0;
}

// Ends the navigation without touching the task. m_fNavComplete stops the loop in Move, and
// m_bLastNavFailed tells this end apart from an arrival.
void CAI_Navigator::NavFailedNoTask(bool bNotify)
{
	NavDebugText("Nav failed\n");
	if (bNotify)
		GetOuter()->OnMovementFailed();
	ResetMoveState();
	m_fNavComplete = true;
	m_bLastNavFailed = true;
}

// Passes waypoints until the NPC can stand at one of them, then teleports it there. The goal
// waypoint is not skipped, so the NPC still has to reach it by moving. Waypoints passed on the way
// stay passed even when no place is found, and their corners and doors are handled by AdvancePath.
bool CAI_Navigator::SkipAheadOnRoute()
{
	CAI_BaseNPC *pNPC = GetOuter();
	while (GetPath()->GetCurWaypoint())
	{
		if (GetPath()->CurWaypointIsGoal())
			return false;
		// The position is saved before advancing, since it is the waypoint just passed that the
		// NPC is put on. The one after it is then the next to walk to.
		const Vector passed = GetPath()->CurWaypointPos();
		if (!AdvancePath())
			return false;
		Vector floor;
		if (!GetMoveProbe()->FloorPoint(passed, MASK_NPC_MOVE, pNPC->StepHeight(), -NAV_SKIP_AHEAD_FLOOR_DEPTH, &floor))
			continue;
		// Finding floor is not enough: the hull must fit there and the ground must hold it, or the
		// next waypoint is tried.
		if (!CanFitAtPosition(floor, MASK_NPC_MOVE, false) ||
			!GetMoveProbe()->CheckStandPosition(floor, MASK_NPC_MOVE))
			continue;
		pNPC->Teleport(&floor, nullptr, nullptr);
		return true;
	}
	return false;
}

// Resets the move state and tells the NPC before raising m_fNavComplete, the flag that ends the
// loop in Move.
void CAI_Navigator::OnNavComplete()
{
	NavDebugText("Nav complete\n");
	ResetMoveState();
	GetOuter()->HandleMovementComplete();
	m_fNavComplete = true;
}

// A change of schedule is only logged here; the goal and route stay as they are.
void CAI_Navigator::OnScheduleChange()
{
	NavDebugText("Schedule change\n");
}

// The navigator's answers to the movement events that the local navigator and
// the motor raise: each event goes to the NPC first, and only when the NPC
// leaves it does the navigator decide (arrive early, slide, side-step, wait for
// a blocking NPC, detour round an obstruction, step onto what it stands on).
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "interfaces/contents.h"
#include "ostrum1/mathlib/vector.h"

#include <algorithm>
#include <cstring>

namespace
{
// Within this of a waypoint the yaw speed rises, up to twice at the waypoint.
constexpr float NAV_YAW_SPEEDUP_DISTANCE = 100.0f;
// Short legs take the waypoint tolerance only up to their own length.
constexpr float NAV_SHORT_LEG_DISTANCE = 48.0f;
// A goal this near with the way blocked is as close as it gets.
constexpr float NAV_GOAL_BLOCKED_CLOSE = 0.025f;
// With the goal within tolerance and less than this left to walk, OnSteerFailed completes the
// navigation at once; with more, the NPC first walks up to the obstruction.
constexpr float NAV_STEER_COMPLETE_DISTANCE = 0.125f;
// A slide along an obstruction must keep roughly to the wanted direction.
constexpr float NAV_SLIDE_MIN_DOT = 0.7f;
// An NPC that stays within 12 units for over a second while steering fails is stuck.
constexpr float NAV_STUCK_RADIUS_SQR = 144.0f;
constexpr float NAV_STUCK_TIME = 1.0f;
// At this speed an NPC covers the 12 unit radius in the one second allowed, so a slower one is
// never judged stuck merely for being slow.
constexpr float NAV_STUCK_MIN_SPEED = 12.0f;
// A blocking NPC that moves along the way, or leaves most of the travel free, is followed.
constexpr float NAV_FOLLOW_CLEAR_FRACTION = 0.75f;
// Cosine of about 104 degrees: a blocker that walks ahead, sideways or stands at zero velocity
// passes, and only one coming clearly towards this NPC fails.
constexpr float NAV_FOLLOW_MIN_DOT = -0.25f;
constexpr float NAV_SIDESTEP_INTERVAL = 5.0f;
// How far an NPC standing on this one is lifted off it.
constexpr float NAV_LIFT_BLOCKER_HEIGHT = 2.0f;
// The move test from a side step's end ignores creatures.
constexpr unsigned int NAV_MASK_NPC_MOVE_NO_CREATURES = MASK_NPC_MOVE & ~CONTENTS_CREATURE;
constexpr int NAV_SF_NPC_NO_DETOUR = CAI_Pathfinder::SF_NPC_NO_DETOUR;

Vector EventHorizontal(const Vector &v)
{
	return Vector(v.x, v.y, 0.0f);
}

// A zero or purely vertical vector comes back as zero instead of being divided by its length. Dot
// products with it are then 0, which the callers' thresholds rely on.
Vector EventHorizontalDirection(const Vector &v)
{
	Vector result = EventHorizontal(v);
	const float length = result.Length();
	return length > 0.0f ? result * (1.0f / length) : result;
}

// Whether the entity's class is, or derives from, the named class, read from
// its data descriptions so that the prop classes need not be linked here.
bool NavIsOfDataClass(const CBaseEntity *pEntity, const char *pszClassName)
{
	// Walks from the most derived description to its bases; a null entity never enters the loop
	// and gives false. The match is by exact name, so the string passed in must stay equal to the
	// name in the class's data description.
	for (const datadescmap_t *pMap = pEntity ? pEntity->GetDataDescMap() : nullptr; pMap; pMap = pMap->m_pBaseMap)
	{
		if (pMap->m_pszClassName && std::strcmp(pMap->m_pszClassName, pszClassName) == 0)
			return true;
	}
	return false;
}

bool IsMovingBlockerNPC(CBaseEntity *pEntity)
{
	// The IsNPC test has to come first, since it is what makes the cast valid.
	return pEntity && pEntity->IsNPC() && static_cast<CAI_BaseNPC *>(pEntity)->IsMoving();
}
} // namespace

float CAI_Navigator::QueryYawSpeed()
{
	CAI_BaseNPC *pNPC = GetOuter();
	const float npcSpeed = pNPC->QueryYawSpeed();
	// A negative speed from the NPC means it leaves the choice to the navigator; zero is a real
	// answer and is kept.
	if (npcSpeed >= 0.0f)
		return npcSpeed;
	float yawSpeed = pNPC->MaxYawSpeed();
	if (GetGoalType() != GOALTYPE_NONE && pNPC->GetGroundSpeed() > 0.0f && GetCurWaypoint())
	{
		const float distance = GetCurWaypointDistance();
		// The factor grows linearly as the waypoint nears: at 25 units it is 1 + 75 * 0.01 = 1.75,
		// so the NPC can turn into the next leg in time.
		if (distance < NAV_YAW_SPEEDUP_DISTANCE)
			yawSpeed *= 1.0f + (NAV_YAW_SPEEDUP_DISTANCE - distance) * 0.01f;
	}
	return yawSpeed;
}

bool CAI_Navigator::OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	return GetOuter()->OnBaseMoveComputed(goal, clearDistance, pOutcome);
}

// The caller counts the target as reached when goal.maxDistance is below this value, so the result
// is compared with the whole distance to the target and not with the part left behind the
// obstruction.
float CAI_Navigator::ObstructionTolerance(const LocalMoveGoal &goal, float clearDistance) const
{
	if (goal.flags & LOCALMOVE_TARGET_IS_GOAL)
		return GetGoalTolerance();
	// No distance is below zero, so a transition point is never taken as reached early.
	if (goal.flags & LOCALMOVE_TARGET_IS_TRANSITION)
		return 0.0f;
	float tolerance = GetWaypointTolerance();
	// On a short leg, an obstruction that leaves less than the tolerance uncovered counts as
	// arrival. With 40 units to go, 30 of them clear and a tolerance of 24, the 10 left are below
	// 24, so 41 is returned and the caller's test 40 < 41 succeeds.
	if (goal.maxDistance < NAV_SHORT_LEG_DISTANCE && tolerance > goal.maxDistance - clearDistance)
		tolerance = goal.maxDistance + 1.0f;
	return tolerance;
}

bool CAI_Navigator::TakeBigStepGroundEnt(CBaseEntity *pBlocker, float distance)
{
	CAI_BaseNPC *pNPC = GetOuter();
	// Only one entity is held at a time, and it must be what the NPC stands on, nearer than a hull
	// length. While one is held, further calls give false, so the same obstruction falls through
	// to the other answers.
	if (m_hBigStepGroundEnt.Get() || !pBlocker || distance >= AI_HullLength(pNPC->GetHullType()) ||
		pBlocker != pNPC->GetGroundEntity())
		return false;
	if (!pBlocker->IsPlayer() && !NavIsOfDataClass(pBlocker, "CPhysicsProp"))
		return false;
	m_hBigStepGroundEnt = pBlocker;
	return true;
}

bool CAI_Navigator::OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	if (GetOuter()->OnObstructionBeforeSteer(goal, clearDistance, pOutcome))
		return true;

	// The obstruction lies beyond the target, so this move is not affected by it.
	if (clearDistance > goal.maxDistance)
	{
		*pOutcome = PROBE_OK;
		return true;
	}
	const bool bGoal = (goal.flags & LOCALMOVE_TARGET_IS_GOAL) != 0;
	// A moving NPC standing at the goal is excepted, because it may clear the spot; the goal is
	// then not settled for early.
	if (goal.maxDistance < ObstructionTolerance(goal, clearDistance) &&
		!(bGoal && IsMovingBlockerNPC(goal.directProbe.blocker)))
	{
		goal.maxDistance = clearDistance;
		*pOutcome = PROBE_OK;
		// An intermediate waypoint is dropped and the route goes on to the next one. At the goal
		// there is nothing to advance to, so when no real travel is left the probe's own outcome
		// is reported instead of success.
		if (!bGoal)
			AdvancePath();
		else if (clearDistance < NAV_GOAL_BLOCKED_CLOSE)
			*pOutcome = goal.directProbe.outcome;
		return true;
	}
	if (TakeBigStepGroundEnt(goal.directProbe.blocker, clearDistance))
	{
		*pOutcome = 1;
		return true;
	}
	return false;
}

bool CAI_Navigator::OnSteerFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->OnSteerFailed(goal, clearDistance, pOutcome))
		return true;

	if (goal.flags & LOCALMOVE_TARGET_IS_GOAL)
	{
		// The obstruction is farther away than the whole rest of the route, so the NPC arrives
		// before meeting it.
		if (GetPathRemaining() <= clearDistance)
		{
			*pOutcome = PROBE_OK;
			return true;
		}
		// Stopping at the obstruction still ends within the goal's tolerance. The test must come
		// before maxDistance is cut to clearDistance, or the difference would always be zero.
		if (goal.maxDistance - clearDistance <= GetGoalTolerance())
		{
			goal.maxDistance = clearDistance;
			if (clearDistance < NAV_STEER_COMPLETE_DISTANCE)
				OnNavComplete();
			goal.flags |= LOCALMOVE_STOP_AFTER_STEP;
			*pOutcome = PROBE_OK;
			return true;
		}
	}

	const float halfHull = AI_HullLength(pNPC->GetHullType()) * 0.5f;
	// The target is almost underfoot and the way is free well past it. For a hull 32 long, a
	// target 10 away passes when more than 26 units are clear.
	if (goal.maxDistance < halfHull && clearDistance > goal.maxDistance + halfHull)
	{
		*pOutcome = PROBE_OK;
		return true;
	}

	if (goal.directProbe.blocker && goal.directProbe.blocker->IsNPC() && goal.directProbe.outcome == PROBE_BLOCKED_NPC)
	{
		// Slide along the blocker: the wanted direction less its part into the hit surface.
		const Vector normal = EventHorizontalDirection(goal.directProbe.hitNormal);
		// For a direction of (1, 0) and a normal of (-0.6, 0.8) this leaves (0.64, 0.48),
		// normalised to (0.8, 0.6); its dot product of 0.8 passes the 0.7 limit. A head-on hit
		// leaves zero and is refused.
		Vector slide = goal.dir - normal * DotProduct(goal.dir, normal);
		slide = EventHorizontalDirection(slide);
		if (DotProduct2D(slide, goal.dir) > NAV_SLIDE_MIN_DOT && goal.plannedTravel > 0.0f)
		{
			MoveProbeResult probe;
			const Vector origin = pNPC->GetAbsOrigin();
			if (GetMoveProbe()->ProbeMove(m_navType, origin, origin + slide * goal.plannedTravel, MASK_NPC_MOVE,
										  goal.moveTarget, 100.0f, 0, &probe))
			{
				goal.dir = slide;
				// Only this step's travel was probed along the slide, so the move must not reach
				// farther than that.
				goal.maxDistance = goal.plannedTravel;
				*pOutcome = PROBE_OK;
				return true;
			}
		}
	}

	// Stuck detection: the clock restarts whenever the NPC gets 12 units away
	// from where it started failing to steer.
	const Vector origin = pNPC->GetAbsOrigin();
	const float now = CurrentTime();
	// FLT_MAX marks a clock that is not running. Starting or restarting it does not answer the
	// event; the detour below is still tried.
	if (m_timeBeginFailedSteer == FLT_MAX || (origin - m_vPosBeginFailedSteer).LengthSqr() > NAV_STUCK_RADIUS_SQR)
	{
		m_vPosBeginFailedSteer = origin;
		m_timeBeginFailedSteer = now;
	}
	else if (m_navType == NAVTYPE_GROUND && now - m_timeBeginFailedSteer > NAV_STUCK_TIME &&
			 pNPC->GetGroundSpeed() > NAV_STUCK_MIN_SPEED)
	{
		*pOutcome = PROBE_ILLEGAL;
		return true;
	}

	// A detour only helps when the obstruction lies before the target. TriangulateObstacle changes
	// the route itself, so the goal built from the old waypoint is left as it is.
	if (!(goal.flags & LOCALMOVE_NO_TRIANGULATE) && clearDistance < goal.maxDistance &&
		TriangulateObstacle(clearDistance, goal.directProbe))
	{
		*pOutcome = 1;
		return true;
	}
	return false;
}

bool CAI_Navigator::OnLocalNavigationFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	if (GetOuter()->OnLocalNavigationFailed(goal, clearDistance, pOutcome))
		return true;
	if (!CheckBlockingNPC(goal.directProbe))
		return false;
	// The NPC closes up to the blocker and waits there, reported as a good move so that the route
	// is not failed while CheckBlockingNPC grants the wait.
	goal.flags |= LOCALMOVE_STOP_AFTER_STEP;
	goal.maxDistance = clearDistance;
	*pOutcome = PROBE_OK;
	return true;
}

bool CAI_Navigator::TrySideStep(LocalMoveGoal &goal)
{
	if (!m_SideStepTimer.Expired())
		return false;
	// Set before the probes, so a failed attempt also uses up the interval and the probes are not
	// repeated every think.
	m_SideStepTimer.Set(NAV_SIDESTEP_INTERVAL, false);
	CAI_BaseNPC *pNPC = GetOuter();
	const Vector origin = pNPC->GetAbsOrigin();
	// The wanted direction turned a quarter to the left; the negative sign in the loop tries the
	// right side second.
	const Vector side(-goal.dir.y, goal.dir.x, 0.0f);
	const float stepLength = AI_HullLength(pNPC->GetHullType()) * 2.0f;
	for (const float sign : {1.0f, -1.0f})
	{
		MoveProbeResult step;
		if (!GetMoveProbe()->ProbeMove(m_navType, origin, origin + side * (sign * stepLength), MASK_NPC_MOVE,
									   goal.moveTarget, 100.0f, 0, &step))
			continue;
		MoveProbeResult onward;
		// Creatures are left out here because the blocker itself, or others near it, may stand
		// between the step's end and the target.
		if (!GetMoveProbe()->ProbeMove(m_navType, step.endPoint, goal.target, NAV_MASK_NPC_MOVE_NO_CREATURES,
									   goal.moveTarget, 100.0f, 0, &onward))
			continue;
		if (GetPath()->PrependWaypoint(step.endPoint, GetNavType(), WPFLAG_DETOUR))
			return true;
	}
	return false;
}

bool CAI_Navigator::OnStopDistanceShort(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	if (GetOuter()->OnStopDistanceShort(goal, clearDistance, pOutcome))
		return true;

	CBaseEntity *pBlocker = goal.directProbe.blocker;
	// For a planned travel of 20, more than 15 clear units are enough whatever way the blocker
	// walks; with less, its direction decides.
	if (IsMovingBlockerNPC(pBlocker) &&
		(clearDistance > goal.plannedTravel * NAV_FOLLOW_CLEAR_FRACTION ||
		 DotProduct2D(EventHorizontalDirection(pBlocker->GetAbsVelocity()), goal.dir) > NAV_FOLLOW_MIN_DOT))
	{
		goal.flags |= LOCALMOVE_STOP_AFTER_STEP;
		goal.maxDistance = clearDistance;
		*pOutcome = PROBE_OK;
		return true;
	}
	if ((goal.flags & LOCALMOVE_TARGET_IS_GOAL) && goal.maxDistance - clearDistance <= GetGoalTolerance() + 0.01f)
	{
		goal.flags |= LOCALMOVE_STOP_AFTER_STEP;
		goal.maxDistance = clearDistance;
		*pOutcome = PROBE_OK;
		OnNavComplete();
		return true;
	}
	if (TrySideStep(goal))
	{
		*pOutcome = 1;
		return true;
	}
	// There is practically no room to move, so the blocked outcome is passed on with no travel
	// instead of a tiny step.
	if (clearDistance < 1.0f)
	{
		*pOutcome = goal.directProbe.outcome;
		goal.maxDistance = 0.0f;
		return true;
	}
	return false;
}

bool CAI_Navigator::OnMoveBlocked(int *pOutcome)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->OnMoveBlocked(pOutcome))
		return true;

	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent)
		return false;
	// The outcome is read here as well as written: on entry it holds why the move was blocked.
	if (*pOutcome == PROBE_BLOCKED_NPC && (pCurrent->Flags() & WPFLAG_DOOR) && pCurrent->m_hData.Get())
	{
		pNPC->OpenDoor(pCurrent->m_hData.Get());
		*pOutcome = PROBE_OK;
		return true;
	}

	const AI_Waypoint_t *pNext = pCurrent->GetNext();
	// A waypoint nearly reached may be skipped only when the next one is moved to in the same way
	// and no barrier flag demands that this one be passed exactly.
	if (!CurWaypointIsGoal() && pNext && pNext->NavType() == pCurrent->NavType() &&
		!(pCurrent->Flags() & WPFLAGS_SIMPLIFY_BARRIER) &&
		GetCurWaypointDistance() < AI_HullLength(pNPC->GetHullType()))
	{
		AdvancePath();
		*pOutcome = 1;
		return true;
	}
	// Runs even when the event is then left unanswered, so a blocked NPC does not keep its walking
	// animation.
	pNPC->SetIdealActivity(pNPC->GetStoppedActivity());
	if (CurWaypointIsGoal() && GetCurWaypointDistance() <= GetGoalTolerance() + 0.1f)
	{
		OnNavComplete();
		*pOutcome = PROBE_OK;
		return true;
	}
	return false;
}

bool CAI_Navigator::OnMoveStalled(const LocalMoveGoal &goal)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->OnMoveStalled(goal))
		return true;
	pNPC->SetIdealActivity(pNPC->GetStoppedActivity());
	return true;
}

bool CAI_Navigator::OnMoveExecuteFailed(const LocalMoveGoal &goal, const MoveProbeResult &result,
										MotorMoveResult motorResult, int *pOutcome)
{
	if (GetOuter()->OnMoveExecuteFailed(goal, result, motorResult, pOutcome))
		return true;
	// The difference is the distance covered before the hit.
	if (TakeBigStepGroundEnt(result.blocker, result.totalDistance - result.remainingDistance))
	{
		*pOutcome = 1;
		return true;
	}
	if (motorResult == MOTOR_MOVE_HIT_TARGET)
	{
		OnNavComplete();
		*pOutcome = PROBE_OK;
		return true;
	}
	// CheckBlockingNPC restarts timers and sets the step's flag, so it is called only when an NPC
	// stopped the motor. In other cases the outcome stays as the caller passed it, though the
	// event still counts as answered.
	if (motorResult == MOTOR_MOVE_BLOCKED_NPC && CheckBlockingNPC(result))
		*pOutcome = PROBE_OK;
	return true;
}

// Grants a short wait per blocker instead of an endless one. A new blocker starts both timers: for
// the first 0.25 seconds the answer is to wait, then until 3 seconds it is not, unless this step
// has already been flagged, and after that the same blocker earns a new wait.
bool CAI_Navigator::CheckBlockingNPC(const MoveProbeResult &probe)
{
	CBaseEntity *pBlocker = probe.blocker;
	if (!pBlocker || !pBlocker->IsNPC())
		return m_bBlockedByNPCThisStep;

	if (m_hBlockingNPC.Get() != pBlocker || m_BlockedByNPCLongTimer.Expired())
	{
		m_hBlockingNPC = pBlocker;
		m_BlockedByNPCShortTimer.Reset();
		m_BlockedByNPCLongTimer.Reset();
		m_bBlockedByNPCThisStep = true;
		if (pBlocker->GetGroundEntity() == GetOuter())
		{
			// An NPC standing on this one is lifted off it when there is room above.
			CAI_BaseNPC *pOther = static_cast<CAI_BaseNPC *>(pBlocker);
			const Vector from = pOther->GetAbsOrigin();
			const Vector to = from + Vector(0.0f, 0.0f, NAV_LIFT_BLOCKER_HEIGHT);
			traceresult_t trace;
			UTIL_TraceHull(from, to, AI_HullMins(pOther->GetHullType()), AI_HullMaxs(pOther->GetHullType()),
						   MASK_NPC_MOVE, pOther, pOther->GetCollisionGroup(), &trace);
			if (!trace.m_bStartSolid && trace.m_flFraction >= 1.0f)
				pOther->SetAbsOrigin(to);
		}
		return true;
	}
	if (!m_BlockedByNPCShortTimer.Expired())
	{
		m_bBlockedByNPCThisStep = true;
		return true;
	}
	return m_bBlockedByNPCThisStep;
}

bool CAI_Navigator::TriangulateObstacle(float clearDistance, const MoveProbeResult &)
{
	CAI_BaseNPC *pNPC = GetOuter();
	const float now = CurrentTime();
	if (pNPC->HasSpawnFlags(NAV_SF_NPC_NO_DETOUR) || m_flTimeLastAvoidanceTriangulate >= now || !GetCurWaypoint() ||
		!pNPC->GetPathfinder())
		return false;
	// Stamped before any work, so a failed attempt is not repeated within the same frame either.
	m_flTimeLastAvoidanceTriangulate = now;

	const Vector origin = pNPC->GetAbsOrigin();
	const float hullLength = AI_HullLength(pNPC->GetHullType());
	Vector start = origin;
	AI_Waypoint_t *pBackOff = nullptr;
	if (clearDistance < hullLength * 0.5f)
	{
		// Too close to go round it: first step back, away from the waypoint.
		const Vector away = EventHorizontalDirection(origin - GetCurWaypointPos());
		MoveProbeResult back;
		if (GetMoveProbe()->ProbeMove(m_navType, origin, origin + away * hullLength, MASK_NPC_MOVE, nullptr, 100.0f,
									  0, &back))
		{
			start = back.endPoint;
			pBackOff = new AI_Waypoint_t(start, 0.0f, GetNavType(), WPFLAG_DETOUR, -1);
		}
	}

	// Planned from the back-off point when there is one, since the NPC will start the detour from
	// there. If the step back is blocked, the detour is planned from where it stands.
	AI_Waypoint_t *pDetour =
		pNPC->GetPathfinder()->BuildDetourRoute(start, GetCurWaypointPos(), GetNavTargetEntity(), 0, -1, 0.0f,
												clearDistance, GetNavType());
	if (!pDetour)
	{
		delete pBackOff;
		return false;
	}
	// The route ends on the current waypoint, which the route already has.
	if (pDetour->GetNext())
		DeleteWaypointChain(pDetour->GetNext());
	pDetour->ModifyFlags(WPFLAG_DETOUR, true);
	// The detour point must not pass for the end of the route, or the NPC would finish there.
	pDetour->ModifyFlags(WPFLAG_GOAL, false);

	AI_Waypoint_t *pFirst = pBackOff ? pBackOff : pDetour;
	// Only the part of the first leg that the motor can cover in this interval is tested: with 10
	// units of travel and a point 40 away, 10 are probed. This keeps a detour whose very first
	// step is blocked off the route.
	const float distance = std::min(GetMotor()->IntervalDistance(), (pFirst->vecLocation - origin).Length());
	Vector direction;
	MoveDirection(m_navType, origin, pFirst->vecLocation, &direction);
	MoveProbeResult firstLeg;
	if (!GetMoveProbe()->ProbeMove(m_navType, origin, origin + direction * distance, MASK_NPC_MOVE, nullptr, 100.0f,
								   0, &firstLeg))
	{
		// Neither waypoint has been handed to the path yet, so both must be freed here.
		delete pBackOff;
		DeleteWaypointChain(pDetour);
		return false;
	}
	// Each call puts its waypoint in front, so the detour goes in first and the back-off second;
	// the NPC then steps back, goes round and returns to the old waypoint.
	GetPath()->PrependWaypoints(pDetour);
	if (pBackOff)
		GetPath()->PrependWaypoints(pBackOff);
	NavDebugText("Adding triangulation\n");
	return true;
}

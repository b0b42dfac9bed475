// The navigator's goal interface: setting, applying and retrying goals, the
// goal variants (direct, vector, random, wander, radial), clearing and
// stopping, and the arrival settings and sequences of the route.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_debugoverlaytext.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_movetrace.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/contentsmasks.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
// Below this a goal tolerance is reported as suspicious (and kept).
constexpr float SUSPICIOUS_TOLERANCE = 0.1f;
// Tries of a random direction before a wander falls back to a random walk.
constexpr int WANDER_TRIES = 5;
// What is achieved beyond the minimum distance for a vector goal to count.
constexpr float VECTOR_GOAL_EPSILON = 0.01f;

// A position as "(x, y, z)" for debug texts.
const char *PositionText(const Vector &position, char (&text)[96])
{
	// The array is passed by reference, so sizeof gives the full 96 bytes and longer text is cut
	// off. The result points into the caller's buffer, so a second call with the same buffer
	// replaces the first text.
	std::snprintf(text, sizeof(text), "(%f, %f, %f)", position.x, position.y, position.z);
	return text;
}

// The %#x format takes an unsigned int, so on a 64-bit build only the low 32 bits of the pointer
// remain. The value is good for telling entities apart in a log, not for finding them.
unsigned int PointerBits(const void *p)
{
	return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p));
}
} // namespace

// Prepares the flags, lets ApplyGoal fill the path and search a route, then reports the result,
// turns the NPC if asked and simplifies the new route. On failure the navigator's state is reset
// only when NAVGOAL_DISCARD_ON_FAIL is given.
bool CAI_Navigator::SetGoal(const AI_NavGoal &goal, int flags)
{
	OnNewGoal();
	if (flags & NAVGOAL_CLEAR_STATE)
		ResetNavigation();
	// FindPath both completes and fails the task when told to signal it. A task that moves
	// continuously must outlive a single route, so the flag suppresses both signals.
	if (GetOuter()->IsCurTaskContinuousMove())
		flags |= NAVGOAL_NO_TASK_FAIL;

	bool bResult = false;
	ApplyGoal(goal, flags, &bResult);
	if (!bResult)
	{
		DebugGoalFailed(goal);
		if (flags & NAVGOAL_DISCARD_ON_FAIL)
			ResetNavigation();
		return false;
	}
	DebugGoalSet();
	// The flags are read back from the path, where ApplyGoal stored goal.flags. The yaw needs the
	// actual goal position, which for a target goal depends on the target and its offset.
	if (m_pPath->GoalFlags() & GOALFLAG_YAW_TO_DEST)
	{
		NavDebugText("   Yaw to dest\n");
		if (m_pMotor)
			m_pMotor->SetIdealYawToTarget(m_pPath->ActualGoalPosition());
	}
	SimplifyPath(true, goal.maxInitialSimplifyDist);
	return true;
}

// Fills the path in a fixed order: activity and tolerances, goal type, target or position, and
// only then the search. The arrival settings follow a successful search, so a failed goal leaves
// them untouched here. The outcome goes to pResult.
void CAI_Navigator::ApplyGoal(const AI_NavGoal &goal, int flags, bool *pResult)
{
	CAI_BaseNPC *pOuter = GetOuter();
	if (flags & NAVGOAL_CLEAR_STATE)
	{
		m_pPath->Clear();
	}
	else if (flags & NAVGOAL_CLEAR_TARGET)
	{
		m_pPath->SetTarget(nullptr);
		m_pPath->SetTargetOffset(Vector(0.0f, 0.0f, 0.0f));
	}

	// An explicit activity wins. Otherwise the one already in the path is kept, and only a path
	// without one gets a default: run in combat, walk in other states.
	if (goal.movementActivity != ACT_INVALID)
		SetMovementActivity(static_cast<Activity>(goal.movementActivity));
	else if (m_pPath->GetMovementActivity() == ACT_INVALID)
		SetMovementActivity(pOuter->GetState() == NPC_STATE_COMBAT ? ACT_RUN : ACT_WALK);

	const float hullLength = AI_HullLength(pOuter->GetHullType());
	// The two special tolerances are markers, not distances. With a hull length of 32,
	// AIN_HULL_TOLERANCE gives a goal tolerance of 32, and the waypoint tolerance below becomes 16
	// for any goal. AIN_DEF_TOLERANCE keeps a tolerance already set and takes the NPC's default
	// only when it is zero.
	if (goal.tolerance == AIN_HULL_TOLERANCE)
		m_pPath->SetGoalTolerance(hullLength);
	else if (goal.tolerance != AIN_DEF_TOLERANCE)
		m_pPath->SetGoalTolerance(goal.tolerance);
	else if (m_pPath->GetGoalTolerance() == 0.0f)
		m_pPath->SetGoalTolerance(pOuter->GetDefaultNavGoalTolerance());
	if (m_pPath->GetGoalTolerance() < SUSPICIOUS_TOLERANCE)
		AI_DebugOverlayText(pOuter, "Suspicious navigation goal tolerance specified\n");
	m_pPath->SetWaypointTolerance(hullLength * 0.5f);

	m_pPath->SetGoalType(GOALTYPE_NONE);
	m_pPath->SetGoalType(goal.goalType);
	m_pPath->SetGoalFlags(goal.flags);

	CBaseEntity *pTarget = goal.target;
	if (goal.goalType == GOALTYPE_TARGETENT || goal.goalType == GOALTYPE_ENEMY)
	{
		// For these two types the NPC's own target or enemy replaces goal.target, and
		// goal.destination is read as an offset from that entity instead of a world position.
		pTarget = goal.goalType == GOALTYPE_TARGETENT ? pOuter->GetTarget() : pOuter->GetEnemy();
		if (goal.destination != AIN_NO_DEST)
			m_pPath->SetTargetOffset(goal.destination);
	}
	else if (goal.destination != AIN_NO_DEST)
	{
		m_pPath->SetGoalPosition(goal.destination);
	}
	else if (goal.destinationNode != -1)
	{
		// A node is used only when no destination was given; with both set, the destination wins.
		m_pPath->SetGoalPosition(GetNodePos(goal.destinationNode));
	}
	// AIN_DEF_TARGET is a marker and must not be stored as an entity. When it or null is given,
	// the path keeps the target it has, unless a flag cleared it above.
	if (pTarget && pTarget != AIN_DEF_TARGET)
		m_pPath->SetTarget(pTarget);

	// The old waypoints belong to the previous goal and are dropped before the search for the new
	// one.
	ClearWaypoints();
	*pResult = FindPath(!(flags & NAVGOAL_NO_TASK_FAIL), false);
	if (*pResult)
	{
		// An arrival activity takes precedence, and the sequence is looked at only when no
		// activity is given. With neither, the path's arrival animation stays as it is.
		if (goal.arrivalActivity >= 1)
			SetArrivalActivity(static_cast<Activity>(goal.arrivalActivity));
		else if (goal.arrivalSequence != -1)
			SetArrivalSequence(goal.arrivalSequence);
		// An enemy can move, so the path is given the entity itself for direction and speed. Other
		// goals get a fixed direction from the NPC's present position to the goal.
		if (goal.goalType == GOALTYPE_ENEMY)
		{
			SetArrivalDirection(pOuter->GetEnemy());
			m_pPath->SetGoalSpeed(pOuter->GetEnemy());
		}
		else
		{
			SetArrivalDirection(m_pPath->ActualGoalPosition() - pOuter->GetAbsOrigin());
		}
	}
	else if (flags & NAVGOAL_DISCARD_ON_FAIL)
	{
		m_pPath->Clear();
	}
	else
	{
		// Without the discard flag only the type is reset, so the rest of the path's settings
		// survive. The type is what RefindPathToGoal, StopMoving and Move test to learn whether
		// there is a goal.
		m_pPath->SetGoalType(GOALTYPE_NONE);
	}
}

// Builds a route for the goal in the path, spreading retries over time when a rebuild window is
// set. With a window of 5, a delay of 1 and a first failure at time 10, calls before 11 return
// false without searching, later ones search again, and a call after 15 gives up. bFailTaskOnError
// also makes success complete the task.
bool CAI_Navigator::FindPath(bool bFailTaskOnError, bool bRetryWithoutStale)
{
	CAI_BaseNPC *pOuter = GetOuter();
	const float now = CurrentTime();
	bool bGiveUp = false;
	if (pOuter->HasMemory(AI_MEMORY_PATH_FAILED) && m_timePathRebuildMax != 0.0f)
	{
		if (now > m_timePathRebuildFail)
			bGiveUp = true;
		else if (now < m_timePathRebuildNext)
			return false;
	}

	if (!bGiveUp)
	{
		bool bBuilt = BuildRouteForGoal();
		// In a scripted move a second attempt is made with the pathfinder's stale check skipped,
		// so links marked after a failed move can be used again. A true bRetryWithoutStale
		// suppresses this attempt.
		if (!bBuilt && !bRetryWithoutStale && pOuter->IsInScriptedMoveSchedule())
		{
			if (CAI_Pathfinder *pPathfinder = pOuter->GetPathfinder())
				pPathfinder->SetSkipStaleCheck(true);
			bBuilt = BuildRouteForGoal();
		}
		if (bBuilt)
		{
			// Forgetting the failure closes the window, so a later failure starts a new one with
			// its full length.
			pOuter->Forget(AI_MEMORY_PATH_FAILED);
			if (bFailTaskOnError)
				TaskComplete();
			return true;
		}
		if (m_timePathRebuildMax != 0.0f)
		{
			// The deadline is set only at the first failure of a window. Moving it at every
			// failure would keep the NPC retrying without end; only the time of the next attempt
			// moves on.
			if (!pOuter->HasMemory(AI_MEMORY_PATH_FAILED))
			{
				pOuter->Remember(AI_MEMORY_PATH_FAILED);
				m_timePathRebuildFail = now + m_timePathRebuildMax;
			}
			m_timePathRebuildNext = now + m_timePathRebuildDelay;
			return false;
		}
	}

	// Reached when the window has run out or none is configured. A caller that does not want the
	// task signalled gets the navigation state closed here instead, with m_bLastNavFailed as the
	// trace of the failure.
	if (bFailTaskOnError)
	{
		OnNavFailed(FAIL_NO_ROUTE);
	}
	else
	{
		NavDebugText("Nav failed\n");
		ResetMoveState();
		m_fNavComplete = true;
		m_bLastNavFailed = true;
	}
	return false;
}

// Drops the waypoints but keeps the goal, its target and its tolerances, then searches again from
// where the NPC is now. Without a goal there is nothing to search for and the path is left alone.
bool CAI_Navigator::RefindPathToGoal(bool bSignalTaskStatus)
{
	if (GetGoalType() == GOALTYPE_NONE)
		return false;
	ClearWaypoints();
	return FindPath(bSignalTaskStatus);
}

// Changes only the target and its offset; no goal type or tolerance is set here, so those already
// in the path apply to the new search. The task is signalled unless it is a continuous move.
bool CAI_Navigator::SetGoalTarget(CBaseEntity *pTarget, const Vector &offset)
{
	OnNewGoal();
	m_pPath->SetTargetOffset(offset);
	m_pPath->SetTarget(pTarget);
	ClearWaypoints();
	return FindPath(!GetOuter()->IsCurTaskContinuousMove());
}

bool CAI_Navigator::UpdateGoalPosition(const Vector &position)
{
	NavDebugText("Updating goal pos\n");
	// On landing, MoveJump completes or advances the current waypoint as the one the jump was for.
	// A route replaced in mid-air would have its first waypoint passed without being reached.
	if (m_navType == NAVTYPE_JUMP)
	{
		DevMsg("Updating goal pos while jumping!\n");
		return false;
	}
	m_pPath->SetGoalPosition(position);
	return FindPath(!GetOuter()->IsCurTaskContinuousMove());
}

// Makes a route of one waypoint straight to the position, with no search and no test of what lies
// between. The waypoint carries WPFLAG_GOAL, so reaching it completes the navigation, and its node
// is -1 because it belongs to no network node.
bool CAI_Navigator::SetDirectGoal(const Vector &position, Navigation_t navType)
{
	NavDebugText("Set direct goal\n");
	OnNewGoal();
	ResetNavigation();
	m_pPath->SetGoalType(GOALTYPE_LOCATION);
	if (AI_Waypoint_t *pWaypoint = new AI_Waypoint_t(position, 0.0f, navType, WPFLAG_GOAL, -1))
		m_pPath->SetWaypoints(pWaypoint);
	m_pPath->SetGoalTolerance(GetOuter()->GetDefaultNavGoalTolerance());
	m_pPath->SetGoalPosition(position);
	return true;
}

// Probes a straight move and gives the point it can reach. With a distance of 100 and a hit that
// leaves 40, 60 is achieved; a slide that then leaves 10 of those 40 raises it to 90. pDestination
// is written only on success.
bool CAI_Navigator::FindVectorDestination(Vector *pDestination, const Vector &direction, float distance,
										  float minDistance, bool bSlide)
{
	CAI_BaseNPC *pOuter = GetOuter();
	CAI_MoveProbe *pProbe = pOuter->GetMoveProbe();
	if (!pProbe)
		return false;
	const Vector start = pOuter->GetAbsOrigin();
	MoveProbeResult result;
	// A probe that gets all the way skips the block below, so minDistance is tested only for a
	// blocked move.
	if (!pProbe->ProbeMove(m_navType, start, start + direction * distance, MASK_NPC_MOVE, nullptr, 100.0f, 0,
						   &result))
	{
		float achieved = distance - result.remainingDistance;
		Vector normal = result.hitNormal;
		// Dropping the vertical part keeps a walker's slide from being tilted by a sloped surface.
		// A purely vertical normal becomes zero, and the length test below then rules out the
		// slide.
		if (m_navType == NAVTYPE_GROUND)
			normal.z = 0.0f;
		if (bSlide && normal.LengthSqr() > 0.0f)
		{
			normal *= 1.0f / normal.Length();
			// Takes away the part of the direction that runs into the surface. For direction (0.8,
			// 0.6, 0) and normal (-1, 0, 0) the dot product is -0.8, leaving (0, 0.6, 0), which is
			// scaled to (0, 1, 0). A head-on hit leaves nothing, hence the test before dividing.
			Vector slide = direction - normal * DotProduct(direction, normal);
			if (slide.LengthSqr() > 0.0f)
			{
				slide *= 1.0f / slide.Length();
				// The start is copied because the second probe writes its outcome into the same
				// result.
				const Vector slideStart = result.endPoint;
				const float rest = distance - achieved;
				pProbe->ProbeMove(m_navType, slideStart, slideStart + slide * rest, MASK_NPC_MOVE, nullptr, 100.0f,
								  0, &result);
				achieved += rest - result.remainingDistance;
			}
		}
		// With a minimum of 0, a move blocked at once achieves 0, which is below 0.01, so it is
		// refused instead of giving a goal at the NPC's own feet.
		if (achieved < minDistance + VECTOR_GOAL_EPSILON)
			return false;
	}
	*pDestination = result.endPoint;
	return true;
}

// The probe only picks the destination; SetGoal then searches a normal route to it. If the probe
// finds too little room, the goal already in the path stays untouched. The default markers and
// zero flags keep the present movement activity and tolerance.
bool CAI_Navigator::SetVectorGoal(const Vector &direction, float distance, float minDistance, bool bSlide)
{
	NavDebugText("Set vector goal\n");
	Vector destination;
	if (!FindVectorDestination(&destination, direction, distance, minDistance, bSlide))
		return false;
	AI_NavGoal goal(GOALTYPE_LOCATION, destination, ACT_INVALID, AIN_DEF_TOLERANCE, 0, AIN_DEF_TARGET);
	return SetGoal(goal, 0);
}

// Turns the position into a direction and distance measured for the current navigation type, so
// the vector goal aims at it and stops short where the way is blocked.
bool CAI_Navigator::SetVectorGoalFromTarget(const Vector &position, float minDistance, bool bSlide)
{
	const Vector from = GetOuter()->GetAbsOrigin();
	Vector direction;
	MoveDirection(m_navType, from, position, &direction);
	return SetVectorGoal(direction, MoveDistance(m_navType, from, position), minDistance, bSlide);
}

bool CAI_Navigator::SetRandomGoal(float minPathLength, const Vector &direction)
{
	return SetRandomGoal(GetOuter()->GetAbsOrigin(), minPathLength, direction);
}

// Walks the node network at random from the node nearest to the given point, not necessarily from
// the NPC. Without a network, a pathfinder, a near node or a walk it returns false before the path
// is given anything new.
bool CAI_Navigator::SetRandomGoal(const Vector &from, float minPathLength, const Vector &direction)
{
	NavDebugText("Set random goal\n");
	OnNewGoal();
	CAI_Pathfinder *pPathfinder = GetOuter()->GetPathfinder();
	if (!m_pNetwork || m_pNetwork->NumNodes() == 0 || !pPathfinder)
		return false;
	const int node = pPathfinder->NearestNodeToPoint(from);
	if (node == -1)
		return false;
	AI_Waypoint_t *pWalk = pPathfinder->SearchRandomWalk(node, minPathLength, direction);
	if (!pWalk)
		return false;
	m_pPath->SetGoalType(GOALTYPE_LOCATION);
	m_pPath->SetWaypoints(pWalk, true);
	m_pPath->SetGoalTolerance(GetOuter()->GetDefaultNavGoalTolerance());
	SimplifyPath(true, -1.0f);
	return true;
}

// Tries random level headings, each with a random length in the given range, and takes the first
// that leads to a route. A yaw of 90 degrees gives the direction (0, 1, 0). Sliding is off, so an
// attempt counts only if the straight part reaches minDistance.
bool CAI_Navigator::SetWanderGoal(float minDistance, float maxDistance)
{
	for (int i = 0; i < WANDER_TRIES; ++i)
	{
		const float yaw = EngineRandomFloat(0.0f, 360.0f) * DEG2RAD_F;
		const Vector direction(std::cos(yaw), std::sin(yaw), 0.0f);
		if (SetVectorGoal(direction, EngineRandomFloat(minDistance, maxDistance), minDistance, false))
			return true;
	}
	// The fallback does not use the distance range: it asks for a path length of at least 1 and
	// passes a zero vector as direction.
	return SetRandomGoal(GetOuter()->GetAbsOrigin(), 1.0f, Vector(0.0f, 0.0f, 0.0f));
}

// Lays waypoints along an arc around the center, starting from the NPC's position. The arc is
// built with the tolerance the path has on entry; the NPC's default replaces it only afterwards.
// If no arc is built the path ends up empty and the result is false.
bool CAI_Navigator::SetRadialGoal(const Vector &center, float radius, float arcDegrees, float stepDistance,
								  bool bClockwise, bool bFly)
{
	NavDebugText("Set radial goal\n");
	OnNewGoal();
	m_pPath->SetGoalType(GOALTYPE_LOCATION);
	CAI_Pathfinder *pPathfinder = GetOuter()->GetPathfinder();
	AI_Waypoint_t *pArc = pPathfinder ? pPathfinder->BuildArcRoute(GetOuter()->GetAbsOrigin(), center, radius,
																   arcDegrees, stepDistance, bClockwise,
																   m_pPath->GetGoalTolerance(), bFly)
									  : nullptr;
	m_pPath->SetWaypoints(pArc, true);
	m_pPath->SetGoalTolerance(GetOuter()->GetDefaultNavGoalTolerance());
	return !m_pPath->IsEmpty();
}

bool CAI_Navigator::ClearGoal()
{
	NavDebugText("CAI_Navigator::ClearGoal()\n");
	ResetNavigation();
	OnNewGoal();
	return true;
}

// Without a goal this only clears what is left. Otherwise the NPC may be given a short stopping
// path, or the navigation is completed on the spot through OnNavComplete. True therefore does not
// mean the NPC already stands still.
bool CAI_Navigator::StopMoving(bool bImmediate)
{
	NavDebugText("CAI_Navigator::StopMoving( %d )\n", bImmediate ? 1 : 0);
	if (GetGoalType() == GOALTYPE_NONE)
		return ClearGoal();
	if (!bImmediate && UseStoppingPath())
		return true;
	OnNavComplete();
	return true;
}

void CAI_Navigator::SetMovementActivity(Activity activity)
{
	m_pPath->SetMovementActivity(activity);
	// The stored sequence was picked for the old activity. Setting -1 makes GetMovementSequence
	// pick one for the new activity at its next call.
	m_pPath->SetMovementSequence(-1);
}

void CAI_Navigator::SetMovementSequence(int sequence)
{
	m_pPath->SetMovementSequence(sequence);
}

void CAI_Navigator::SetArrivalActivity(Activity activity)
{
	m_pPath->SetArrivalActivity(activity);
}

// The activity is made invalid so that the given sequence stands alone. GetArrivalSequence returns
// a stored sequence before it considers any activity.
void CAI_Navigator::SetArrivalSequence(int sequence)
{
	m_pPath->SetArrivalActivity(ACT_INVALID);
	m_pPath->SetArrivalSequence(sequence);
}

void CAI_Navigator::SetArrivalDirection(const Vector &direction)
{
	m_pPath->SetGoalDirection(direction);
}

// Turns angles in degrees into a unit vector; roll has no effect. Pitch 0 with yaw 90 gives (0, 1,
// 0), and pitch 90 gives (0, 0, -1), since positive pitch looks down.
void CAI_Navigator::SetArrivalDirection(const QAngle &angles)
{
	const float pitch = angles.x * DEG2RAD_F;
	const float yaw = angles.y * DEG2RAD_F;
	m_pPath->SetGoalDirection(
		Vector(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), -std::sin(pitch)));
}

void CAI_Navigator::SetArrivalDirection(CBaseEntity *pTarget)
{
	m_pPath->SetGoalDirection(pTarget);
}

void CAI_Navigator::SetArrivalSpeed(float speed)
{
	m_pPath->SetGoalSpeed(speed);
}

void CAI_Navigator::SetGoalStoppingDistance(float distance)
{
	m_pPath->SetGoalStoppingDistance(distance);
}

void CAI_Navigator::SetGoalEnt(CBaseEntity *pGoalEnt)
{
	GetOuter()->SetGoalEnt(pGoalEnt);
}

// Returns the stored sequence, or picks one for the translated movement activity and stores it.
// Storing saves the lookup on later calls, until SetMovementActivity resets it.
int CAI_Navigator::GetMovementSequence()
{
	int sequence = m_pPath->GetMovementSequence();
	if (sequence != -1)
		return sequence;
	CAI_BaseNPC *pOuter = GetOuter();
	const Activity activity = m_pPath->GetMovementActivity();
	sequence = pOuter->SelectSequenceForActivity(pOuter->ResolveTranslatedActivity(activity));
	if (sequence < 0)
	{
		AI_DebugOverlayText(pOuter, "No appropriate sequence for movement activity %s (%d)\n",
							CAI_BaseNPC::GetActivityName(activity), static_cast<int>(activity));
		// A custom scripted move has its own sequence to fall back on; other activities fall back
		// to walking. The fallback is stored too, so while it is valid the message above is not
		// repeated.
		sequence = activity == ACT_SCRIPT_CUSTOM_MOVE ? pOuter->FindScriptMoveSequence()
													  : pOuter->SelectSequenceForActivity(ACT_WALK);
	}
	m_pPath->SetMovementSequence(sequence);
	return sequence;
}

// Works like GetMovementSequence for the animation played on arrival; the argument is not used.
int CAI_Navigator::GetArrivalSequence(int)
{
	int sequence = m_pPath->GetArrivalSequence();
	if (sequence != -1)
		return sequence;
	CAI_BaseNPC *pOuter = GetOuter();
	Activity activity = m_pPath->GetArrivalActivity();
	// An activity that is unset or merely ACT_RESET names no animation to arrive with, so the NPC
	// arrives idle.
	if (activity <= ACT_RESET)
		activity = ACT_IDLE;
	sequence = pOuter->SelectSequenceForActivity(pOuter->ResolveTranslatedActivity(activity));
	if (sequence < 0)
	{
		AI_DebugOverlayText(pOuter, "No appropriate sequence for arrival activity %s (%d)\n",
							CAI_BaseNPC::GetActivityName(activity), static_cast<int>(activity));
		sequence = pOuter->SelectSequenceForActivity(ACT_IDLE);
	}
	m_pPath->SetArrivalSequence(sequence);
	return sequence;
}

// A negative speed in the path means none was set. The ground speed of the arrival sequence then
// takes its place and is stored, so later calls find it; without a valid sequence it is 0.
float CAI_Navigator::GetArrivalSpeed()
{
	const Vector from = GetOuter()->GetAbsOrigin();
	const float speed = m_pPath->GetGoalSpeed(from);
	if (speed >= 0.0f)
		return speed;
	const int sequence = GetArrivalSequence();
	const float groundSpeed = sequence >= 0 ? GetOuter()->SequenceGroundSpeed(sequence) : 0.0f;
	m_pPath->SetGoalSpeed(groundSpeed);
	return groundSpeed;
}

// Prints the goal as it was requested, because after a failure the path may already be cleared.
// Leaving early saves the formatting while the debug variable is off.
void CAI_Navigator::DebugGoalFailed(const AI_NavGoal &goal) const
{
	if (!ai_debug_nav.GetBool())
		return;
	char text[96];
	NavDebugText("Failed to pathfind to nav goal:\n");
	NavDebugText("   Type:      %s\n", AI_GoalTypeName(goal.goalType));
	NavDebugText("   Dest:      %s\n", PositionText(goal.destination, text));
	NavDebugText("   Dest node: %d\n", goal.destinationNode);
	NavDebugText("   Target:    %#x\n", PointerBits(goal.target));
}

void CAI_Navigator::DebugGoalSet() const
{
	if (!ai_debug_nav.GetBool())
		return;
	// One buffer serves both positions, since the first is handed to the debug text before the
	// second overwrites it.
	char text[96];
	NavDebugText("New goal set:\n");
	NavDebugText("   Type:         %s\n", AI_GoalTypeName(GetGoalType()));
	NavDebugText("   Dest:         %s\n", PositionText(m_pPath->ActualGoalPosition(), text));
	// A path can have a goal and no waypoints, so the last waypoint is tested first; -1 stands for
	// no node.
	NavDebugText("   Dest node:    %d\n", m_pPath->GetLastWaypoint() ? m_pPath->GetLastWaypoint()->nNode : -1);
	NavDebugText("   Target:       %#x\n", PointerBits(m_pPath->GetTarget()));
	NavDebugText("   Tolerance:    %.1f\n", m_pPath->GetGoalTolerance());
	NavDebugText("   Waypoint tol: %.1f\n", m_pPath->GetWaypointTolerance());
	NavDebugText("   Activity:     %s\n", CAI_BaseNPC::GetActivityName(m_pPath->GetMovementActivity()));
	NavDebugText("   Arrival act:  %s\n", CAI_BaseNPC::GetActivityName(m_pPath->GetArrivalActivity()));
	NavDebugText("   Arrival seq:  %d\n", m_pPath->GetArrivalSequence());
	NavDebugText("   Goal dir:     %s\n", PositionText(m_pPath->GetGoalDirection(GetOuter()->GetAbsOrigin()), text));
}

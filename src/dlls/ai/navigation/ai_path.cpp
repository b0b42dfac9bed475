/*
 * Carries out the changes and queries of an NPC's route. Waypoints enter through SetWaypoints or
 * the prepend calls and leave one at a time from the head through NextWaypoint. Distances to the
 * goal are cached in the waypoints and worked out only when GetPathLength asks; a distance of -1
 * on the last waypoint marks them as out of date. The arrival direction and speed are computed at
 * each query, because they may follow entities that move.
 */
#include "dlls/ai/navigation/ai_path.h"

#include "dlls/ai/navigation/ai_navgoal.h"
#include "dlls/entities/animation/activitydataops.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <limits>

namespace
{
const Vector &PathZeroVector()
{
	static const Vector s_Zero(0.0f, 0.0f, 0.0f);
	return s_Zero;
}

// Height is left out of ground legs: from (0, 0, 0) to (30, 40, 100) a ground leg measures 50,
// while a flying one measures about 112.
float PathLegDistance(int navType, const Vector &from, const Vector &to)
{
	Vector delta = to - from;
	if (navType == NAVTYPE_GROUND)
		delta.z = 0.0f;
	return delta.Length();
}

Vector PathDirection(const Vector &from, const Vector &to)
{
	Vector direction = to - from;
	const float length = direction.Length();
	return length > 0.0f ? direction * (1.0f / length) : PathZeroVector();
}
} // namespace

DATADESC_BEGIN_ROOT(CAI_Path)
	DATADESC_MEMBER(m_goalTolerance, FIELD_FLOAT),
	DATADESC_CUSTOM(m_activity, GetActivityDataOps()),
	DATADESC_MEMBER(m_target, FIELD_EHANDLE),
	DATADESC_MEMBER(m_sequence, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecTargetOffset, FIELD_VECTOR),
	DATADESC_MEMBER(m_waypointTolerance, FIELD_FLOAT),
	DATADESC_CUSTOM(m_arrivalActivity, GetActivityDataOps()),
	DATADESC_MEMBER(m_arrivalSequence, FIELD_INTEGER),
	DATADESC_MEMBER(m_bGoalPosSet, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_goalPos, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_bGoalTypeSet, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_goalType, FIELD_INTEGER),
	DATADESC_MEMBER(m_goalFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_routeStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_goalDirection, FIELD_VECTOR),
	DATADESC_MEMBER(m_goalDirectionTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_goalSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_goalSpeedTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_goalStoppingDistance, FIELD_FLOAT),
DATADESC_END(CAI_Path)

CAI_Path::CAI_Path()
{
	// Clear leaves m_waypointTolerance and m_lastNodeReached alone, so these two keep the values
	// of their member initializers.
	Clear();
}

void CAI_Path::Clear()
{
	m_waypoints.RemoveAll();
	m_goalType = GOALTYPE_NONE;
	m_goalPos = PathZeroVector();
	m_vecTargetOffset = PathZeroVector();
	m_goalDirection = PathZeroVector();
	m_bGoalPosSet = false;
	m_bGoalTypeSet = false;
	m_goalFlags = 0;
	m_routeStartTime = std::numeric_limits<float>::max();
	m_goalTolerance = 0.0f;
	m_activity = ACT_INVALID;
	m_sequence = -1;
	m_arrivalActivity = ACT_INVALID;
	m_arrivalSequence = -1;
	m_target = nullptr;
	m_goalDirectionTarget = nullptr;
	m_goalSpeedTarget = nullptr;
	m_goalSpeed = -1.0f;
	m_goalStoppingDistance = 0.0f;
}

void CAI_Path::ClearWaypoints()
{
	m_waypoints.RemoveAll();
	// Unlike Clear, this also forgets the last node reached, while the goal data stays.
	m_lastNodeReached = -1;
}

void CAI_Path::SetWaypoints(AI_Waypoint_t *pChain, bool bSetGoalPosFromLast)
{
	m_waypoints.Set(pChain);
	AI_Waypoint_t *pLast = m_waypoints.GetLast();
	if (!pLast)
		return;
	// Marks the cached distances as out of date, so the next GetPathLength computes them again.
	pLast->flDistToGoal = -1.0f;
	if (bSetGoalPosFromLast)
	{
		pLast->ModifyFlags(WPFLAG_GOAL, true);
		// SetGoalPosition adds the target offset, so the offset has to be set before this call to
		// count.
		SetGoalPosition(pLast->vecLocation);
	}
}

void CAI_Path::PrependWaypoints(AI_Waypoint_t *pChain)
{
	m_waypoints.PrependWaypoints(pChain);
	InvalidateRouteDistances(m_waypoints.GetFirst());
}

bool CAI_Path::PrependWaypoint(const Vector &position, Navigation_t navType, int flags)
{
	if (!m_waypoints.PrependWaypoint(position, navType, flags))
		return false;
	InvalidateRouteDistances(m_waypoints.GetFirst());
	return true;
}

AI_Waypoint_t *CAI_Path::NextWaypoint()
{
	AI_Waypoint_t *pCurrent = m_waypoints.GetFirst();
	if (!pCurrent)
		return nullptr;
	if (pCurrent->Flags() & WPFLAG_GOAL)
		return pCurrent;
	// A route that ends without a goal gets its last waypoint flagged: this call returns null, and
	// the next one finds the flag and returns the waypoint.
	if (!pCurrent->GetNext())
	{
		DevMsg("!!ERROR!! Force end of route with no goal!\n");
		pCurrent->ModifyFlags(WPFLAG_GOAL, true);
		return nullptr;
	}
	if (pCurrent->Flags() & WPFLAG_NODE)
		m_lastNodeReached = pCurrent->nNode;
	AI_Waypoint_t *pNext = pCurrent->GetNext();
	// The head is cut from the chain before it is deleted, and m_waypoints lets go of its pointer
	// to it before taking the rest.
	pCurrent->SetNext(nullptr);
	delete pCurrent;
	m_waypoints.Release();
	m_waypoints.Set(pNext);
	AI_Waypoint_t *pLast = m_waypoints.GetLast();
	pLast->flDistToGoal = -1.0f;
	return pLast;
}

const Vector &CAI_Path::CurWaypointPos() const
{
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	// The reference points into the waypoint, so it is good only until NextWaypoint deletes that
	// waypoint. An empty route gives (0, 0, 0), which a real waypoint could also hold; IsEmpty
	// tells them apart.
	return pCurrent ? pCurrent->vecLocation : PathZeroVector();
}

const Vector &CAI_Path::NextWaypointPos() const
{
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	return pCurrent && pCurrent->GetNext() ? pCurrent->GetNext()->vecLocation : PathZeroVector();
}

float CAI_Path::CurWaypointYaw() const
{
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	return pCurrent ? pCurrent->flYaw : 0.0f;
}

Navigation_t CAI_Path::CurWaypointNavType() const
{
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	return pCurrent ? pCurrent->NavType() : NAVTYPE_NONE;
}

int CAI_Path::CurWaypointFlags() const
{
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	return pCurrent ? pCurrent->Flags() : 0;
}

bool CAI_Path::CurWaypointIsGoal() const
{
	return (CurWaypointFlags() & WPFLAG_GOAL) != 0;
}

float CAI_Path::GetPathLength()
{
	AI_Waypoint_t *pFirst = m_waypoints.GetFirst();
	if (!pFirst)
		return 0.0f;
	if (m_waypoints.GetLast()->flDistToGoal == -1.0f)
		ComputeRouteGoalDistances(pFirst);
	return pFirst->flDistToGoal;
}

float CAI_Path::GetPathDistanceToGoal(const Vector &from)
{
	AI_Waypoint_t *pFirst = m_waypoints.GetFirst();
	if (!pFirst)
		return 0.0f;
	// The leg to the head is measured by the head's own navigation type, so a height difference
	// does not count when it is walked.
	return PathLegDistance(pFirst->m_iWPType, from, pFirst->vecLocation) + GetPathLength();
}

void CAI_Path::SetGoalType(int type)
{
	if (m_goalType != GOALTYPE_NONE)
	{
		m_routeStartTime = CurrentTime();
		m_bGoalTypeSet = true;
	}
	else
	{
		m_bGoalTypeSet = false;
	}
	m_goalType = type;
}

void CAI_Path::SetGoalPosition(const Vector &position)
{
	m_goalPos = position + m_vecTargetOffset;
	m_bGoalPosSet = true;
}

AI_Waypoint_t *CAI_Path::ResetGoalPosition()
{
	AI_Waypoint_t *pLast = m_waypoints.GetLast();
	if (!pLast)
		return nullptr;
	// Unlike SetGoalPosition, this takes the location without adding the target offset.
	m_goalPos = pLast->vecLocation;
	m_bGoalPosSet = true;
	pLast->ModifyFlags(WPFLAG_GOAL, true);
	return pLast;
}

void CAI_Path::SetArrivalActivity(Activity activity)
{
	m_arrivalActivity = activity;
	m_arrivalSequence = -1;
}

Activity CAI_Path::GetArrivalActivity() const
{
	return IsEmpty() ? ACT_INVALID : m_arrivalActivity;
}

int CAI_Path::GetArrivalSequence() const
{
	return IsEmpty() ? -1 : m_arrivalSequence;
}

void CAI_Path::SetGoalDirection(const Vector &direction)
{
	// Stored at unit length. A zero direction stays zero, and GetGoalDirection then uses the
	// direction of the last leg instead.
	m_goalDirection = PathDirection(PathZeroVector(), direction);
	// A live target would override the fixed direction in GetGoalDirection, so it is dropped.
	m_goalDirectionTarget = nullptr;
}

void CAI_Path::SetGoalDirection(CBaseEntity *pTarget)
{
	m_goalDirectionTarget = pTarget;
	if (!pTarget)
		return;
	// The direction at this moment is kept as well, so that GetGoalDirection still has one to give
	// after the target entity is gone.
	if (const AI_Waypoint_t *pLast = GetLastWaypoint())
		m_goalDirection = PathDirection(pLast->vecLocation, pTarget->GetAbsOrigin());
}

AI_Waypoint_t *CAI_Path::WaypointBeforeLast() const
{
	const AI_Waypoint_t *pLast = GetLastWaypoint();
	return pLast ? pLast->GetPrev() : nullptr;
}

Vector CAI_Path::GetGoalDirection(const Vector &from) const
{
	const AI_Waypoint_t *pLast = GetLastWaypoint();
	const AI_Waypoint_t *pBefore = WaypointBeforeLast();
	// With a single waypoint the last leg starts at from. A live target decides the direction
	// first, then a stored direction, then the last leg.
	const Vector &legStart = pBefore ? pBefore->vecLocation : from;
	if (CBaseEntity *pTarget = m_goalDirectionTarget.Get())
		return pLast ? PathDirection(legStart, pTarget->GetAbsOrigin()) : m_goalDirection;
	if (m_goalDirection == PathZeroVector() && pLast)
		return PathDirection(legStart, pLast->vecLocation);
	return m_goalDirection;
}

void CAI_Path::SetGoalSpeed(CBaseEntity *pTarget)
{
	m_goalSpeedTarget = pTarget;
}

float CAI_Path::GetGoalSpeed(const Vector &from) const
{
	CBaseEntity *pTarget = m_goalSpeedTarget.Get();
	if (!pTarget)
		return m_goalSpeed;
	// Only the target's speed along the goal direction counts, and moving against it gives 0. A
	// target moving at 100 along the direction with m_goalSpeed 50 gives 150; with m_goalSpeed at
	// its unset value of -1 it gives 100.
	const float projected = std::max(0.0f, DotProduct(pTarget->GetSmoothedVelocity(), GetGoalDirection(from)));
	return m_goalSpeed > 0.0f ? projected + m_goalSpeed : projected;
}

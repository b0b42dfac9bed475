#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/traces.h"
#include "dlls/world/paths/pathtrack.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/saverestore/isaverestore.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

#include <algorithm>

ConVar ai_debug_nav("ai_debug_nav", "0");

namespace
{
// The hull is swept this far above the floor so that steps do not block it.
constexpr float NAV_STEP_CLEARANCE = 18.0f;

Vector NavHorizontal(const Vector &v)
{
	return Vector(v.x, v.y, 0.0f);
}

AI_Waypoint_t NavPathCornerWaypoint(CBaseEntity *pCorner)
{
	AI_Waypoint_t waypoint;
	waypoint.vecLocation = pCorner->GetAbsOrigin();
	waypoint.m_fWaypointFlags = WPFLAG_PATH_CORNER;
	waypoint.hPathCorner = pCorner;
	return waypoint;
}

// Sweeps the NPC's hull, lifted off the floor by the step clearance.
void NavSweepHull(CAI_BaseNPC *pNPC, const Vector &start, const Vector &end, traceresult_t &trace)
{
	const Vector &maxs = AI_HullMaxs(pNPC->GetHullType());
	Vector mins = AI_HullMins(pNPC->GetHullType());
	mins.z = std::min(mins.z + NAV_STEP_CLEARANCE, maxs.z);
	UTIL_TraceHull(start, end, mins, maxs, MASK_NPC_MOVE, pNPC, pNPC->GetCollisionGroup(), &trace);
}
} // namespace

DATADESC_BEGIN_ROOT(CAI_Navigator)
	DATADESC_MEMBER(m_iMovementActivity, FIELD_INTEGER),
	DATADESC_MEMBER(m_flRouteGoalDistance, FIELD_FLOAT),
	DATADESC_MEMBER(m_bPathcornerPathfinding, FIELD_BOOLEAN),
DATADESC_END(CAI_Navigator)

void CAI_Navigator::SaveGoal(ISave &save) const
{
	save.StartBlock();
	save.WriteInt(&m_Goal.m_iType);
	save.WriteVector(m_Goal.m_vecDest);
	save.WriteInt(&m_Goal.m_iActivity);
	save.WriteFloat(&m_Goal.m_flTolerance);
	save.WriteInt(&m_Goal.m_iFlags);
	save.WriteEHandle(&m_Goal.m_hTarget);
	save.EndBlock();
}

void CAI_Navigator::RestoreGoal(IRestore &restore)
{
	restore.StartBlock();
	AI_NavGoal goal;
	goal.m_iType = restore.ReadInt();
	restore.ReadVector(goal.m_vecDest);
	goal.m_iActivity = restore.ReadInt();
	restore.ReadFloat(&goal.m_flTolerance);
	goal.m_iFlags = restore.ReadInt();
	restore.ReadEHandle(&goal.m_hTarget);
	restore.EndBlock();
	m_Goal = goal;
	m_bGoalActive = false;
	m_Route.clear();
	m_iCurWaypoint = 0;
}

bool CAI_Navigator::RefindPathToGoal()
{
	if (m_Goal.m_iType == GOALTYPE_NONE)
		return false;
	const AI_NavGoal goal = m_Goal;
	return SetGoal(goal);
}

Vector CAI_Navigator::GetGoalTargetPos() const
{
	if (CBaseEntity *pTarget = m_Goal.m_hTarget.Get())
		return pTarget->GetAbsOrigin();
	return m_Goal.m_vecDest;
}

bool CAI_Navigator::SetGoal(const AI_NavGoal &goal, int)
{
	if (goal.m_iType == GOALTYPE_TARGETENT && !goal.m_hTarget.Get())
		return false;
	m_Goal = goal;
	m_Route.clear();
	m_iCurWaypoint = 0;
	if (goal.m_iType == GOALTYPE_PATHCORNER)
	{
		if (!BuildPathCornerRoute())
		{
			ClearGoal();
			return false;
		}
		m_bGoalActive = true;
		m_flRouteGoalDistance = 0.0f;
		SetMovementActivity(goal.m_iActivity);
		return true;
	}
	const Vector start = GetOuter()->GetAbsOrigin();
	Vector end = GetGoalTargetPos();
	end.z = start.z;
	// The walk is a straight line: the pathfinder's direct ground route must
	// reach the goal, or end blocked within the arrival distance of it.
	CAI_Pathfinder *pPathfinder = GetOuter()->GetPathfinder();
	AI_Waypoint_t *pRoute = pPathfinder ? pPathfinder->BuildDirectRoute(start, end, m_Goal.m_hTarget.Get(),
																		 WPFLAG_GOAL, -1,
																		 BUILD_GROUND | BUILD_SUCCEED_NEAR_GOAL,
																		 ArrivalDistance())
										: nullptr;
	if (!pRoute)
	{
		m_bGoalActive = false;
		return false;
	}
	DeleteWaypointChain(pRoute);
	m_bGoalActive = true;
	m_flRouteGoalDistance = 0.0f;
	SetMovementActivity(goal.m_iActivity);
	return true;
}

void CAI_Navigator::SetMovementActivity(int activity)
{
	m_iMovementActivity = activity;
	if (m_bGoalActive)
		GetOuter()->StartMovementActivity(activity);
}

void CAI_Navigator::StopMoving(bool)
{
	if (!m_bGoalActive)
	{
		ClearGoal();
		return;
	}
	ClearGoal();
	GetOuter()->StopMovementActivity();
}

void CAI_Navigator::ClearGoal()
{
	m_bGoalActive = false;
	m_Goal.m_iType = GOALTYPE_NONE;
	m_Route.clear();
	m_iCurWaypoint = 0;
}

bool CAI_Navigator::BuildPathCornerRoute()
{
	CBaseEntity *pCorner = m_Goal.m_hTarget.Get();
	m_Route.clear();
	m_iCurWaypoint = 0;
	if (!pCorner)
		return false;
	m_Route.push_back(NavPathCornerWaypoint(pCorner));
	CPathTrack *pTrack = ToPathTrack(pCorner);
	if (CBaseEntity *pNext = pTrack ? pTrack->GetNext() : nullptr)
		m_Route.push_back(NavPathCornerWaypoint(pNext));
	return true;
}

const AI_Waypoint_t *CAI_Navigator::GetWaypoint(int ahead) const
{
	const size_t index = m_iCurWaypoint + static_cast<size_t>(ahead);
	return index < m_Route.size() ? &m_Route[index] : nullptr;
}

Vector CAI_Navigator::GetCurWaypointPos() const
{
	const AI_Waypoint_t *pWaypoint = GetCurWaypoint();
	return pWaypoint ? pWaypoint->vecLocation : GetGoalTargetPos();
}

bool CAI_Navigator::CurWaypointIsGoal() const
{
	return !m_Route.empty() && m_iCurWaypoint + 1 == m_Route.size();
}

void CAI_Navigator::AdvancePath()
{
	const AI_Waypoint_t *pWaypoint = GetCurWaypoint();
	if (!pWaypoint)
		return;
	if (CPathTrack *pTrack = ToPathTrack(pWaypoint->hPathCorner.Get()))
		pTrack->m_OnPass.FireOutput(GetOuter(), pTrack);
	if (CurWaypointIsGoal())
		return;
	++m_iCurWaypoint;
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent || !(pCurrent->m_fWaypointFlags & WPFLAG_PATH_CORNER))
		return;
	// The corner reached next becomes the goal, and the route runs on from it.
	CBaseEntity *pCorner = pCurrent->hPathCorner.Get();
	GetOuter()->SetGoalEnt(pCorner);
	m_Goal.m_hTarget = pCorner;
	if (!BuildPathCornerRoute())
		StopMoving(true);
}

bool CAI_Navigator::CanFitAtPosition(const Vector &position, unsigned int mask, bool) const
{
	traceresult_t trace;
	UTIL_TraceHull(position, position, AI_HullMins(GetOuter()->GetHullType()), AI_HullMaxs(GetOuter()->GetHullType()),
				   mask, GetOuter(), GetOuter()->GetCollisionGroup(), &trace);
	return !trace.m_bStartSolid;
}

float CAI_Navigator::ArrivalDistance() const
{
	const float tolerance =
		m_Goal.m_flTolerance >= 0.0f ? m_Goal.m_flTolerance : AI_HullWidth(GetOuter()->GetHullType()) * 0.5f;
	return std::max(tolerance, m_flRouteGoalDistance);
}

float CAI_Navigator::GetPathDistanceToGoal() const
{
	if (!m_bGoalActive)
		return 0.0f;
	return NavHorizontal(GetGoalTargetPos() - GetOuter()->GetAbsOrigin()).Length();
}

float CAI_Navigator::GetPathTimeToGoal() const
{
	const float speed = GetOuter()->GetGroundSpeed();
	const float distance = GetPathDistanceToGoal();
	if (speed == 0.0f || distance == 0.0f)
		return 0.0f;
	return distance / speed;
}

void CAI_Navigator::MoveAlongRoute(float interval)
{
	const Vector origin = GetOuter()->GetAbsOrigin();
	Vector toWaypoint = NavHorizontal(GetCurWaypointPos() - origin);
	const float distance = toWaypoint.Length();
	const float step = GetOuter()->GetGroundSpeed() * interval;
	if (distance <= std::max(step, ArrivalDistance()))
	{
		GetOuter()->SetAbsOrigin(Vector(origin.x + toWaypoint.x, origin.y + toWaypoint.y, origin.z));
		const bool bGoal = CurWaypointIsGoal();
		AdvancePath();
		if (bGoal)
			StopMoving(true);
		return;
	}
	toWaypoint *= 1.0f / distance;
	GetOuter()->SetAbsOrigin(origin + toWaypoint * step);
	GetOuter()->GetMotor()->SetIdealYawAndSpeed(UTIL_VecToYaw(toWaypoint));
}

void CAI_Navigator::Move(float interval)
{
	if (!m_bGoalActive || interval <= 0.0f)
		return;
	if (!m_Route.empty())
	{
		MoveAlongRoute(interval);
		return;
	}
	const Vector origin = GetOuter()->GetAbsOrigin();
	Vector toGoal = NavHorizontal(GetGoalTargetPos() - origin);
	const float distance = toGoal.Length();
	const float arrival = ArrivalDistance();
	if (distance <= arrival)
	{
		StopMoving(true);
		return;
	}
	const float step = std::min(GetOuter()->GetGroundSpeed() * interval, distance - arrival);
	if (step <= 0.0f)
		return;
	toGoal *= 1.0f / distance;
	Vector end = origin + toGoal * step;
	traceresult_t trace;
	NavSweepHull(GetOuter(), origin, end, trace);
	if (trace.m_bStartSolid || trace.m_flFraction <= 0.0f)
	{
		StopMoving(true);
		return;
	}
	GetOuter()->SetAbsOrigin(trace.m_vecEndPos);
	GetOuter()->GetMotor()->SetIdealYawAndSpeed(UTIL_VecToYaw(toGoal));
}

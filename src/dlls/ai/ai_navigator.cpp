/*
 * Walks an NPC in a straight line to its goal by sweeping its hull. SetGoal accepts a goal only if
 * that sweep gets within arrival distance or meets the target entity itself; Move then advances
 * the origin by one interval at a time until the NPC has arrived or cannot advance, and ends the
 * route through StopMoving. Distances are horizontal, so a goal's height does not count.
 */
#include "dlls/ai/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_motor.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/contentsmasks.h"
#include "ostrum1/mathlib/vector.h"

#include <algorithm>

namespace
{
// The hull is swept this far above the floor so that steps do not block it.
constexpr float NAV_STEP_CLEARANCE = 18.0f;

Vector NavHorizontal(const Vector &v)
{
	return Vector(v.x, v.y, 0.0f);
}

// Sweeps the NPC's hull, lifted off the floor by the step clearance.
void NavSweepHull(CAI_BaseNPC *pNPC, const Vector &start, const Vector &end, traceresult_t &trace)
{
	const Vector &maxs = AI_HullMaxs(pNPC->GetHullType());
	Vector mins = AI_HullMins(pNPC->GetHullType());
	// The cap keeps a low hull's box from turning inside out: mins.z 0 with maxs.z 10 gives 10,
	// not 18.
	mins.z = std::min(mins.z + NAV_STEP_CLEARANCE, maxs.z);
	UTIL_TraceHull(start, end, mins, maxs, MASK_NPCSOLID, pNPC, pNPC->GetCollisionGroup(), &trace);
}
} // namespace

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
	const Vector start = m_pOuter->GetAbsOrigin();
	Vector end = GetGoalTargetPos();
	end.z = start.z;
	traceresult_t trace;
	NavSweepHull(m_pOuter, start, end, trace);
	// A hit is no obstacle if it is the target or leaves the hull near enough: with an arrival
	// distance of 40, stopping 30 short passes and 50 short fails.
	const bool bBlocked = trace.m_bStartSolid ||
						  (trace.m_flFraction < 1.0f && trace.m_pEntity != m_Goal.m_hTarget.Get() &&
						   NavHorizontal(end - trace.m_vecEndPos).Length() > ArrivalDistance());
	if (bBlocked)
	{
		m_bGoalActive = false;
		return false;
	}
	m_bGoalActive = true;
	m_flRouteGoalDistance = 0.0f;
	// Must follow setting m_bGoalActive, as the activity is started only for an active goal.
	SetMovementActivity(goal.m_iActivity);
	return true;
}

void CAI_Navigator::SetMovementActivity(int activity)
{
	m_iMovementActivity = activity;
	if (m_bGoalActive)
		m_pOuter->StartMovementActivity(activity);
}

void CAI_Navigator::StopMoving(bool)
{
	if (!m_bGoalActive)
		return;
	m_bGoalActive = false;
	m_pOuter->StopMovementActivity();
}

bool CAI_Navigator::CanFitAtPosition(const Vector &position, unsigned int mask, bool) const
{
	traceresult_t trace;
	UTIL_TraceHull(position, position, AI_HullMins(m_pOuter->GetHullType()), AI_HullMaxs(m_pOuter->GetHullType()),
				   mask, m_pOuter, m_pOuter->GetCollisionGroup(), &trace);
	return !trace.m_bStartSolid;
}

float CAI_Navigator::ArrivalDistance() const
{
	// A negative tolerance means half the hull's width, so 32 wide gives 16. The route's goal
	// distance can only raise that.
	const float tolerance =
		m_Goal.m_flTolerance >= 0.0f ? m_Goal.m_flTolerance : AI_HullWidth(m_pOuter->GetHullType()) * 0.5f;
	return std::max(tolerance, m_flRouteGoalDistance);
}

float CAI_Navigator::GetPathDistanceToGoal() const
{
	if (!m_bGoalActive)
		return 0.0f;
	return NavHorizontal(GetGoalTargetPos() - m_pOuter->GetAbsOrigin()).Length();
}

float CAI_Navigator::GetPathTimeToGoal() const
{
	const float speed = m_pOuter->GetGroundSpeed();
	const float distance = GetPathDistanceToGoal();
	if (speed == 0.0f || distance == 0.0f)
		return 0.0f;
	return distance / speed;
}

void CAI_Navigator::Move(float interval)
{
	if (!m_bGoalActive || interval <= 0.0f)
		return;
	const Vector origin = m_pOuter->GetAbsOrigin();
	Vector toGoal = NavHorizontal(GetGoalTargetPos() - origin);
	const float distance = toGoal.Length();
	const float arrival = ArrivalDistance();
	if (distance <= arrival)
	{
		StopMoving(true);
		return;
	}
	// Ends the last step on the arrival distance: speed 200 over 0.1 s allows 20, but 45 from the
	// goal with arrival 30 only 15 is walked.
	const float step = std::min(m_pOuter->GetGroundSpeed() * interval, distance - arrival);
	if (step <= 0.0f)
		return;
	toGoal *= 1.0f / distance;
	Vector end = origin + toGoal * step;
	traceresult_t trace;
	NavSweepHull(m_pOuter, origin, end, trace);
	if (trace.m_bStartSolid || trace.m_flFraction <= 0.0f)
	{
		StopMoving(true);
		return;
	}
	// A partly blocked step still goes as far as the hull got; only a sweep without progress ends
	// the route.
	m_pOuter->SetAbsOrigin(trace.m_vecEndPos);
	m_pOuter->GetMotor()->SetMoveYaw(UTIL_VecToYaw(toGoal));
}

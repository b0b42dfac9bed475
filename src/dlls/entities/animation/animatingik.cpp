// The animated entity's inverse kinematics on the server: the IK state it asks
// for, the ground traces that place its feet, the ground contacts player
// commands report and the step-height offset that lowers its bones onto steps.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/animation/tracefilterskipnpcs.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/studio/studioanimation.h"
#include "game_shared/studio/studioik.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

// Turned off, the adjustment clears the bone offset at once in UpdateStepHeight instead of easing
// it away.
ConVar npc_height_adjust("npc_height_adjust", "1", FCVAR_SAVED, "Enable test mode for ik height adjustment");

namespace
{
// How long a reported ground contact keeps the step height adjusting.
constexpr float GROUND_CONTACT_LIFETIME = 0.2f;
// The most the bones are lowered onto a step.
constexpr float MAX_STEP_OFFSET = 18.0f;
// How much of the last floor estimate each new contact keeps.
constexpr float FLOOR_SMOOTHING = 0.2f;
} // namespace

// Safe to call repeatedly: an existing state keeps its goals and its counter. The entity owns the
// state, and its destructor deletes it.
void CBaseAnimating::EnsureIK()
{
	if (m_pIk)
		return;
	m_pIk = new CIKState;
	m_iIKCounter = 0;
}

void CBaseAnimating::CalculateIKLocks(float)
{
	if (!m_pIk)
		return;
	CTraceFilterSkipNPCs filter(this, GetCollisionGroup());
	Vector up;
	GetVectors(nullptr, nullptr, &up);
	for (int slot = 0; slot < m_pIk->GoalCount(); ++slot)
	{
		CIKGoal &goal = *m_pIk->Goal(slot);
		if (!goal.IsEnabled() || goal.m_nType != IK_GROUND)
			continue;
		// A radius under 1 is raised to 1, so the hull is at least 2 units wide; a radius of 4
		// gives a box 8 wide and 1 high.
		const float r = goal.m_flRadius > 1.0f ? goal.m_flRadius : 1.0f;
		const Vector mins(-r, -r, 0.0f);
		const Vector maxs(r, r, 1.0f);
		const float height = goal.m_flHeight;
		traceresult_t trace{};
		UTIL_TraceHullFiltered(goal.m_vecEstimatedPosition + up * height, goal.m_vecEstimatedPosition - up * height,
							   mins, maxs, MASK_MOVE_SOLID, &filter, &trace);
		// Starting in solid, the first sweep finds no usable floor. The hull is then swept from
		// the goal's closest point towards the estimate, and dropped by the height from where that
		// sweep stopped. If the drop also starts in solid, the goal is left as it was.
		if (trace.m_bStartSolid)
		{
			UTIL_TraceHullFiltered(goal.m_vecClosest, goal.m_vecEstimatedPosition, mins, maxs, MASK_MOVE_SOLID,
								   &filter, &trace);
			const Vector start = trace.m_vecEndPos;
			UTIL_TraceHullFiltered(start, start - up * height, mins, maxs, MASK_MOVE_SOLID, &filter, &trace);
			if (trace.m_bStartSolid)
				continue;
		}
		// Only the world's surface tilts the goal. On another entity, or when the trace names
		// none, the goal goes to the trace's end point and takes the entity's own angles.
		if (trace.m_pEntity && trace.m_pEntity == GetWorldEntity())
		{
			goal.PlaceOnSlope(trace.m_vecEndPos, trace.m_Plane.m_vecNormal);
			goal.TiltToNormal(trace.m_Plane.m_vecNormal);
		}
		else
		{
			goal.PlaceAt(trace.m_vecEndPos);
			// Brings the absolute angles up to date before they are read on the next line.
			CalcAbsolutePosition();
			goal.OrientByAngles(GetAbsAngles());
		}
	}
}

void CBaseAnimating::Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity)
{
	BaseClass::Teleport(pNewOrigin, pNewAngles, pNewVelocity);
	// Latches taken before the move would tie the goals to the old place, so they are cleared once
	// the base class has moved the entity.
	if (m_pIk)
		m_pIk->ClearGoalLatches();
}

void CBaseAnimating::ReportGroundContact(float flMinHeight, float flMaxHeight)
{
	m_flGroundContactTime = CurrentTime();
	m_flGroundContactMinHeight = flMinHeight;
	m_flGroundContactMaxHeight = flMaxHeight;
}

void CBaseAnimating::UpdateStepHeight()
{
	if (!npc_height_adjust.GetBool())
	{
		m_flEstIkOffset = 0.0f;
		m_flEstIkFloor = GetLocalOrigin().z;
		return;
	}
	const float now = CurrentTime();
	CBaseEntity *pGround = GetGroundEntity();
	// The first test rejects a zero contact time early on the clock: at time 0.1 a contact time of
	// 0 passes the second test, since 0 > -0.1, but not this one. The last test demands that local
	// and absolute heights agree, because the code below mixes the two.
	const bool bAdjusts = m_flGroundContactTime > GROUND_CONTACT_LIFETIME &&
						  m_flGroundContactTime > now - GROUND_CONTACT_LIFETIME &&
						  !(GetFlags() & (FL_FLY | FL_SWIMMING)) && !GetMoveParent() && pGround &&
						  !pGround->IsMoving() && GetAbsOrigin().z == GetLocalOrigin().z;
	if (!bAdjusts)
	{
		// Each call without adjustment halves the offset, -8 to -4 to -2, so the bones rise back
		// gradually. The floor estimate restarts from the origin's height.
		m_flEstIkOffset *= 0.5f;
		m_flEstIkFloor = GetLocalOrigin().z;
		return;
	}
	// With an estimate of 10 and contacts at 0, the estimate becomes 2, then 0.4.
	m_flEstIkFloor = m_flEstIkFloor * FLOOR_SMOOTHING + m_flGroundContactMinHeight * (1.0f - FLOOR_SMOOTHING);
	// A contact spread of 24 gives a span of 6, which limits the lowering to 12 units. A spread up
	// to 18 allows the full 18, and one of 36 or more allows none.
	const float span = std::clamp(m_flGroundContactMaxHeight - m_flGroundContactMinHeight - MAX_STEP_OFFSET, 0.0f,
								  MAX_STEP_OFFSET);
	const float drop = m_flEstIkFloor - GetAbsOrigin().z;
	// The offset stays between -18 and 0: a floor above the origin never raises the bones, and a
	// drop of -15 with a span of 6 is held at -12.
	m_flEstIkOffset = drop > 0.0f ? 0.0f : std::max(drop, span - MAX_STEP_OFFSET);
}

Vector CBaseAnimating::GetStepOrigin() const
{
	Vector origin = GetLocalOrigin();
	origin.z += m_flEstIkOffset;
	return origin;
}

QAngle CBaseAnimating::GetStepAngles() const
{
	return GetLocalAngles();
}

// The motor's climbs and jumps: the climb activities and flight mode along a
// climb route with the dismount at its top, and a jump's launch, glide and
// landing.
#include "dlls/ai/navigation/ai_motor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/directions.h"
#include "interfaces/icollideable.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

namespace
{
// A climb direction steeper than this climbs; a flatter one walks.
constexpr float CLIMB_MIN_SLOPE = 0.1f;
// A direction above this counts as climbing up.
constexpr float CLIMB_UP_MIN_Z = -0.01f;
constexpr float CLIMB_DEFAULT_SPEED = 100.0f;
constexpr float CLIMB_MIN_SPEED = 30.0f;
// A distance this small to the climb's end counts as none.
constexpr float CLIMB_ARRIVED_DISTANCE = 0.01f;

Activity ClimbActivityFor(const Vector &direction)
{
	return direction.z > CLIMB_UP_MIN_Z ? ACT_CLIMB_UP : ACT_CLIMB_DOWN;
}

// The route's movement activity; none without a navigator.
Activity RouteMovementActivity(CAI_BaseNPC *pNPC)
{
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	return pNavigator ? static_cast<Activity>(pNavigator->GetMovementActivity()) : ACT_INVALID;
}
} // namespace

void CAI_Motor::BeginClimb(const Vector &, const Vector &direction, float, float)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (std::fabs(direction.z) > CLIMB_MIN_SLOPE)
		pNPC->SetActivity(ClimbActivityFor(direction));
	else
		pNPC->SetActivity(RouteMovementActivity(pNPC));
	// A model without a dismount has no sequence for it (rather than its first one).
	m_nDismountSequence =
		pNPC->HaveSequenceForActivity(ACT_CLIMB_DISMOUNT) ? pNPC->SelectSequenceForActivity(ACT_CLIMB_DISMOUNT) : -1;
	m_vecDismount = Vector(0.0f, 0.0f, 0.0f);
	if (m_nDismountSequence != -1)
		pNPC->GetSequenceLinearMotion(m_nDismountSequence, &m_vecDismount);
	pNPC->AddFlag(FL_FLY);
	pNPC->SetSolid(SOLIDTYPE_BOX);
	pNPC->m_flGravity = 0.0f;
	pNPC->SetGroundEntity(nullptr);
}

int CAI_Motor::MoveClimbStep(const Vector &destination, const Vector &direction, float distance, float yaw)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (std::fabs(direction.z) > CLIMB_MIN_SLOPE)
	{
		if (pNPC->GetActivity() != ACT_CLIMB_DISMOUNT)
		{
			const Activity climb = ClimbActivityFor(direction);
			if (pNPC->GetActivity() != climb)
				pNPC->SetActivity(climb);
		}
		const Activity activity = pNPC->GetActivity();
		if (activity != ACT_CLIMB_UP && activity != ACT_CLIMB_DOWN && activity != ACT_CLIMB_DISMOUNT)
		{
			DevMsg("Climber not in a climb activity!\n");
			return PROBE_ILLEGAL;
		}
		// Near the top the dismount takes over, started where as much of its
		// rise is left as the climb has left.
		if (activity == ACT_CLIMB_UP && m_nDismountSequence != -1 && std::fabs(m_vecDismount.z) > distance)
		{
			pNPC->SetActivity(ACT_CLIMB_DISMOUNT);
			pNPC->SetCycle(pNPC->CycleAtDistance(m_vecDismount.z - distance));
		}
	}

	const float speed = m_nDismountSequence == -1
							? CLIMB_DEFAULT_SPEED
							: std::max(CLIMB_MIN_SPEED, pNPC->SequenceGroundSpeed(pNPC->GetSequence()));
	pNPC->SetAbsVelocity(direction * speed);
	if (speed * m_flMoveInterval > distance)
	{
		if (distance <= CLIMB_ARRIVED_DISTANCE)
			distance = 0.0f;
		m_flMoveInterval -= distance / speed;
		pNPC->SetLocalOrigin(destination);
		return 1;
	}
	m_flMoveInterval = 0.0f;
	SetIdealYawAndSpeed(yaw);
	return 0;
}

void CAI_Motor::EndClimb()
{
	CAI_BaseNPC *pNPC = GetOuter();
	const Activity movement = RouteMovementActivity(pNPC);
	pNPC->SetActivity(movement > 0 ? movement : ACT_IDLE);
	pNPC->RemoveFlag(FL_FLY);
	pNPC->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	pNPC->m_flGravity = 1.0f;
}

void CAI_Motor::BeginJump(const Vector &velocity)
{
	CAI_BaseNPC *pNPC = GetOuter();
	pNPC->SetAbsVelocity(velocity);
	pNPC->m_flGravity = 1.0f;
	pNPC->SetGroundEntity(nullptr);
	pNPC->SetActivity(ACT_JUMP);
	SetIdealYawAndSpeed(UTIL_VecToYaw(velocity));
}

int CAI_Motor::JumpStep()
{
	CAI_BaseNPC *pNPC = GetOuter();
	UpdateYaw(-1);
	if (pNPC->GetActivity() == ACT_JUMP && pNPC->IsSequenceFinished())
		pNPC->SetActivity(ACT_GLIDE);
	m_flMoveInterval = 0.0f;
	return PROBE_OK;
}

bool CAI_Motor::EndJump()
{
	CAI_BaseNPC *pNPC = GetOuter();
	pNPC->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	if (pNPC->GetActivity() == ACT_GLIDE)
	{
		pNPC->MarkStepDiscontinuity(pNPC->GetSimulationTime(), pNPC->GetAbsOrigin(), pNPC->GetAbsAngles());
		if (!pNPC->HaveSequenceForActivity(ACT_LAND))
			return true;
		pNPC->SetActivity(ACT_LAND);
	}
	if (pNPC->GetActivity() == ACT_LAND && !pNPC->IsSequenceFinished())
	{
		m_flMoveInterval = 0.0f;
		return false;
	}
	return true;
}

// The motor's ground and fly steps: how far this think's move interval takes
// the NPC along the local move goal, the walk or flight that carries it there,
// and the mapping of how a step ended to a probe outcome.
#include "dlls/ai/navigation/ai_motor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "interfaces/contents.h"

#include <cmath>
#include <iterator>

namespace
{
// A sequence that does not move answers this movement yaw.
constexpr float NO_SEQUENCE_MOTION_YAW = 99999.0f;
// A fly step that got no further than this did not move.
constexpr float FLY_STEP_NO_PROGRESS = 0.1f;
constexpr float FULL_STAND_CHECK_PERCENT = 100.0f;

// The probe outcome of each motor move result, by result.
constexpr int MOTOR_RESULT_OUTCOMES[] = {
	PROBE_ILLEGAL,		 // MOTOR_MOVE_FAILED
	PROBE_OK,			 // MOTOR_MOVE_SUCCESS
	PROBE_BLOCKED_NPC,	 // MOTOR_MOVE_BLOCKED_NPC
	PROBE_BLOCKED_WORLD, // MOTOR_MOVE_BLOCKED
	PROBE_BLOCKED_WORLD, // MOTOR_MOVE_HIT_TARGET
};

int OutcomeForMotorResult(MotorMoveResult result)
{
	const int index = static_cast<int>(result);
	return index >= 0 && index < static_cast<int>(std::size(MOTOR_RESULT_OUTCOMES)) ? MOTOR_RESULT_OUTCOMES[index]
																					  : PROBE_ILLEGAL;
}
} // namespace

int CAI_Motor::ExecuteMove(const LocalMoveGoal &goal)
{
	MoveProbeResult result;
	const MotorMoveResult motorResult =
		goal.navType == NAVTYPE_GROUND ? ExecuteGroundMove(goal, &result) : ExecuteFlyMove(goal, &result);
	int outcome = OutcomeForMotorResult(motorResult);
	if (outcome != PROBE_OK)
	{
		OnMoveExecuteFailed(goal, result, motorResult, &outcome);
		m_flMoveInterval = 0.0f;
	}
	return outcome;
}

void CAI_Motor::MoveFacing(const LocalMoveGoal &goal)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->OverrideMoveFacing(goal, m_flMoveInterval))
		return;
	const float moveYaw = UTIL_VecToYaw(goal.dir);
	// A model-less NPC has no sequences and no pose parameters at all.
	const bool bHasModel = pNPC->GetStudioHeader() != nullptr;
	float sequenceYaw = bHasModel ? pNPC->GetSequenceMotionYaw(pNPC->GetSequence()) : NO_SEQUENCE_MOTION_YAW;
	if (sequenceYaw == NO_SEQUENCE_MOTION_YAW)
		sequenceYaw = 0.0f;
	const int moveYawPose = bHasModel ? pNPC->FindPoseParameter("move_yaw") : -1;
	if (moveYawPose < 0)
	{
		SetIdealYawAndSpeed(NormalizeAnglePositive(moveYaw - sequenceYaw));
		return;
	}
	Vector targetsDirection;
	const float weight = BlendedFacingDirection(targetsDirection);
	Vector facing = targetsDirection * weight + goal.facing * (1.0f - weight);
	VectorNormalize(facing);
	SetIdealYawAndSpeed(UTIL_VecToYaw(facing));
	pNPC->SetPoseParameterByIndex(moveYawPose, AngleDifference(moveYaw, pNPC->GetLocalAngles().y));
}

MotorMoveResult CAI_Motor::ExecuteGroundMove(const LocalMoveGoal &goal, MoveProbeResult *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	MoveFacing(goal);
	const float speed = pNPC->GetGroundSpeed();
	float distance = IntervalDistance();
	const bool bClipped = distance > goal.maxDistance;
	if (bClipped)
	{
		// The rest of the interval is left for the next stretch of the route,
		// unless the step is the last one of this think.
		m_flMoveInterval = (goal.flags & LOCALMOVE_STOP_AFTER_STEP)
							   ? 0.0f
							   : m_flMoveInterval * (1.0f - goal.maxDistance / distance);
		distance = goal.maxDistance;
	}
	else
		m_flMoveInterval = 0.0f;
	m_vecVelocity = goal.dir * speed;

	if (distance <= 0.0f)
		return OnMoveStalled(goal) ? MOTOR_MOVE_SUCCESS : MOTOR_MOVE_FAILED;

	const MotorMoveResult result =
		MoveGroundStep(pNPC->GetLocalOrigin() + goal.dir * distance, goal.moveTarget, -1.0f, true, bClipped, pResult);
	if (result == MOTOR_MOVE_FAILED)
		EndMove();
	return result;
}

MotorMoveResult CAI_Motor::MoveGroundStep(const Vector &destination, CBaseEntity *pMoveTarget, float yaw,
										  bool bPartialAllowed, bool bClipped, MoveProbeResult *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	MoveProbeResult walk;
	if (!m_pMoveProbe)
	{
		walk.outcome = PROBE_ILLEGAL;
		if (pResult)
			*pResult = walk;
		return MOTOR_MOVE_FAILED;
	}
	// A clipped step ends short of its waypoint on open ground, so the end's
	// height is still compared; a step onto the waypoint is not.
	const int walkFlags =
		bClipped ? GROUNDWALK_NO_STAND_CHECKS : (GROUNDWALK_NO_STAND_CHECKS | GROUNDWALK_NO_HEIGHT_CHECK);
	m_pMoveProbe->WalkGroundSteps(pNPC->GetLocalOrigin(), destination, MASK_NPC_MOVE, FULL_STAND_CHECK_PERCENT,
								  walkFlags, &walk);
	if (pResult)
		*pResult = walk;

	const bool bHitTarget = pMoveTarget && walk.blocker == pMoveTarget;
	const bool bBlocked = !walk.IsOk();
	if (bBlocked && !bPartialAllowed && !bHitTarget)
		return MOTOR_MOVE_FAILED;

	UTIL_SetOrigin(pNPC, walk.endPoint, true);
	if (pNPC->GetFlags() & FL_GROUNDED)
		pNPC->PhysicsStepGroundRecheck();
	if (yaw != -1.0f)
	{
		QAngle angles = pNPC->GetLocalAngles();
		angles.y = yaw;
		pNPC->SetLocalAngles(angles);
	}

	if (bHitTarget)
		return MOTOR_MOVE_HIT_TARGET;
	if (!bBlocked)
		return MOTOR_MOVE_SUCCESS;
	return walk.outcome == PROBE_BLOCKED_NPC ? MOTOR_MOVE_BLOCKED_NPC : MOTOR_MOVE_BLOCKED;
}

MotorMoveResult CAI_Motor::ExecuteFlyMove(const LocalMoveGoal &goal, MoveProbeResult *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	MoveFacing(goal);
	const float speed = pNPC->GetGroundSpeed();
	m_vecVelocity = goal.dir * speed;
	float distance = (GetCurSpeed() + speed) * m_flMoveInterval * 0.5f;
	if (distance > goal.maxDistance)
	{
		m_flMoveInterval = (goal.flags & LOCALMOVE_STOP_AFTER_STEP)
							   ? 0.0f
							   : m_flMoveInterval * (1.0f - goal.maxDistance / distance);
		distance = goal.maxDistance;
	}
	else
		m_flMoveInterval = 0.0f;

	MoveProbeResult probe;
	const Vector start = pNPC->GetLocalOrigin();
	const Vector end = start + goal.dir * distance;
	if (m_pMoveProbe)
		m_pMoveProbe->ProbeMove(NAVTYPE_FLY, start, end, MASK_NPC_MOVE, nullptr, FULL_STAND_CHECK_PERCENT, 0, &probe);
	else
	{
		probe.outcome = PROBE_ILLEGAL;
		probe.endPoint = start;
		probe.remainingDistance = distance;
	}
	if (pResult)
		*pResult = probe;

	if (std::fabs(probe.remainingDistance - distance) <= FLY_STEP_NO_PROGRESS)
		return goal.moveTarget && probe.blocker == goal.moveTarget ? MOTOR_MOVE_HIT_TARGET : MOTOR_MOVE_FAILED;
	// A blocked flight stops where the probe stopped, not inside what blocked it.
	UTIL_SetOrigin(pNPC, probe.endPoint, true);
	return probe.IsOk() ? MOTOR_MOVE_SUCCESS : MOTOR_MOVE_BLOCKED;
}

#include "dlls/ai/navigation/ai_motor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <algorithm>
#include <cmath>

DATADESC_BEGIN_ROOT(CAI_Motor)
	DATADESC_MEMBER(m_flIdealYaw, FIELD_FLOAT),
	DATADESC_MEMBER(m_flYawSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_hFacingTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flFacingEndTime, FIELD_TIME),
DATADESC_END(CAI_Motor)

void CAI_Motor::SetIdealYawAndSpeed(float yaw, float speed)
{
	m_flIdealYaw = AngleMod(yaw);
	m_flYawSpeed = speed;
}

float CAI_Motor::GetYawSpeed() const
{
	return m_flYawSpeed >= 0.0f ? m_flYawSpeed : GetOuter()->MaxYawSpeed();
}

void CAI_Motor::SetMoveYaw(float yaw)
{
	if (!GetFacingTarget())
		m_flIdealYaw = AngleMod(yaw);
}

void CAI_Motor::AddFacingTarget(CBaseEntity *pTarget, float, float duration, float)
{
	m_hFacingTarget = pTarget;
	m_flFacingEndTime = CurrentTime() + duration;
}

CBaseEntity *CAI_Motor::GetFacingTarget() const
{
	if (CurrentTime() > m_flFacingEndTime)
		return nullptr;
	return m_hFacingTarget.Get();
}

void CAI_Motor::UpdateYaw(float interval)
{
	if (CBaseEntity *pTarget = GetFacingTarget())
		m_flIdealYaw = AngleMod(GetOuter()->CalcIdealYaw(pTarget->EyePosition()));
	QAngle angles = GetOuter()->GetLocalAngles();
	const float delta = AngleDifference(m_flIdealYaw, angles.y);
	const float turn = GetYawSpeed() * interval;
	if (delta == 0.0f || turn <= 0.0f)
		return;
	angles.y = std::fabs(delta) <= turn ? m_flIdealYaw : AngleMod(angles.y + std::copysign(turn, delta));
	GetOuter()->SetLocalAngles(angles);
}

void CAI_Motor::Init(IAI_MovementSink *pUpstream)
{
	SetMovementSinkTarget(pUpstream);
	m_pMoveProbe = GetOuter() ? GetOuter()->GetMoveProbe() : nullptr;
}

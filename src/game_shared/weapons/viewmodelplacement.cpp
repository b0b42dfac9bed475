// The view model's place in front of its owner's eyes: the weapon's bob, the
// lag behind quick turns and the offset by the eye pitch.
#include "game_shared/weapons/weaponaccess.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutineforms.h"

#include <cmath>

namespace
{
// Facing changes beyond this per component jump rather than lag.
constexpr float VIEWMODEL_MAX_FACING_STEP = 1.5f;
constexpr float VIEWMODEL_LAG_SPEED = 5.0f;
constexpr float VIEWMODEL_PITCH_FORWARD_SCALE = -0.035f;
constexpr float VIEWMODEL_PITCH_RIGHT_SCALE = -0.03f;
constexpr float VIEWMODEL_PITCH_UP_SCALE = -0.02f;
} // namespace

CBaseEntity *CBaseViewModel::GetOwner() const
{
	return m_hOwner.Get();
}

CBaseEntity *CBaseViewModel::GetWeaponEntity() const
{
	return m_hWeapon.Get();
}

void CBaseViewModel::ApplyViewLag(Vector &origin, const QAngle &lagAngles, const QAngle &eyeAngles)
{
	Vector forward;
	AnglesToVectors(lagAngles, &forward, nullptr, nullptr);
	const float frameTime = weapons::FrameSeconds();
	if (frameTime != 0.0f)
	{
		const Vector diff = forward - m_vecLastFacing;
		if (std::fabs(diff.x) > VIEWMODEL_MAX_FACING_STEP || std::fabs(diff.y) > VIEWMODEL_MAX_FACING_STEP ||
			std::fabs(diff.z) > VIEWMODEL_MAX_FACING_STEP)
			m_vecLastFacing = forward;
		m_vecLastFacing += diff * (frameTime * VIEWMODEL_LAG_SPEED);
		VectorNormalizePortable(m_vecLastFacing);
		origin += diff * -VIEWMODEL_LAG_SPEED;
	}
	Vector right, up;
	AnglesToVectors(eyeAngles, &forward, &right, &up);
	float pitch = eyeAngles.x;
	if (pitch > 180.0f)
		pitch -= 360.0f;
	else if (pitch < -180.0f)
		pitch += 360.0f;
	origin += forward * (pitch * VIEWMODEL_PITCH_FORWARD_SCALE) + right * (pitch * VIEWMODEL_PITCH_RIGHT_SCALE) +
			  up * (pitch * VIEWMODEL_PITCH_UP_SCALE);
}

void CBaseViewModel::CalcViewModelView(CBasePlayer *, const Vector &eyePosition, const QAngle &eyeAngles)
{
	Vector origin = eyePosition;
	QAngle angles = eyeAngles;
	if (!weapons::InPrediction())
	{
		// Without a weapon to show there is nothing to bob or lag.
		if (CBaseCombatWeapon *pWeapon = ToBaseCombatWeapon(GetWeaponEntity()))
		{
			pWeapon->AddViewmodelBob(this, origin, angles);
			ApplyViewLag(origin, angles, eyeAngles);
		}
		weapons::ShakeViewModel(origin, angles);
	}
	weapons::PlaceViewModel(this, origin, angles);
}

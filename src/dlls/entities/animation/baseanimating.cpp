#include "dlls/entities/animation/baseanimating.h"

bool CBaseAnimating::GetAttachment(int, Vector &origin, QAngle &angles)
{
	origin = GetAbsOrigin();
	angles = GetAbsAngles();
	return false;
}

int CBaseAnimating::LookupAttachment(const char *)
{
	return 0;
}

Vector CBaseAnimating::GetGroundSpeedVelocity()
{
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	return forward * m_flGroundSpeed;
}

bool CBaseAnimating::GetHitboxWorldBounds(Vector *, Vector *)
{
	return false;
}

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

int CBaseAnimating::SelectWeightedSequence(Activity)
{
	return -1;
}

float CBaseAnimating::SequenceDuration(int)
{
	return 0.0f;
}

bool CBaseAnimating::CanBecomeRagdoll()
{
	return false;
}

bool CBaseAnimating::BecomeRagdollOnClient(const Vector &)
{
	return false;
}

bool CBaseAnimating::Dissolve(float, int)
{
	return false;
}

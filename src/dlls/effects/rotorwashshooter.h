// CRotorWashShooter ("env_rotorshooter"): an env_shooter that also throws a
// gib when a rotor wash pushes on it, at most once per stretch of
// "rotortime" (give or take "rotortimevariance") seconds of one wash.
// IRotorWashShooter is how a rotor-wash source reaches it.
#pragma once

#include "dlls/effects/envshooter.h"

class IRotorWashShooter
{
public:
	// A wash that started at the time pushes with the force: the gib thrown,
	// or null.
	virtual CBaseEntity *DoWashPush(float flWashStartTime, const Vector &vecForce) = 0;

protected:
	~IRotorWashShooter() = default;
};

class CRotorWashShooter : public CEnvShooter, public IRotorWashShooter
{
public:
	CLASS_ALIASES(CRotorWashShooter, CEnvShooter);
	DATADESC_DECLARE();

	// The soonest a wash throws its next gib, in seconds.
	static constexpr float MIN_GIB_INTERVAL = 0.01f;

	void Spawn() override;
	CBaseEntity *DoWashPush(float flWashStartTime, const Vector &vecForce) override;

	float m_flTimeUnderRotor = 0.0f;
	float m_flTimeUnderRotorVariance = 0.0f;
	float m_flLastWashStartTime = 0.0f;
	float m_flNextGibTime = 0.0f;
};

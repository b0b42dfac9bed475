// CEnvGunfire ("env_gunfire"): unseen automatic fire at a target in bursts,
// with tracers, a shot sound and, when asked, impacts where the shots land.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CEnvGunfire : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvGunfire, CPointEntity);
	DATADESC_DECLARE();

	static constexpr float TRACER_SPEED = 5000.0f;
	static constexpr float SHOT_RANGE = 8192.0f;

	void Precache() override;
	void Spawn() override;
	void Activate() override;

	void ShootThink();
	void StartShooting();
	void UpdateTarget();

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	int m_iMinBurstSize = 0;
	int m_iMaxBurstSize = 0;
	float m_flMinBurstDelay = 0.0f;
	float m_flMaxBurstDelay = 0.0f;
	// Shots a second as the level gives it; seconds a shot after spawn.
	float m_flRateOfFire = 0.0f;
	string_t m_iszShootSound = STRING_NONE;
	string_t m_iszTracerType = STRING_NONE;
	bool m_bDisabled = false;
	int m_iSpread = 0;
	float m_flBias = 1.0f;
	bool m_bCollide = false;

	int m_iShotsRemaining = 0;
	Vector m_vecSpread{0.0f, 0.0f, 0.0f};
	Vector m_vecTargetPosition{0.0f, 0.0f, 0.0f};
	float m_flTargetDist = 0.0f;
	EHANDLE m_hTarget;

private:
	// A rate of fire of 0 or less has no time between shots: the gun stays off.
	bool CanFire() const;
	void FireShot();
};

// The spread vector of a cone of the given degrees (1, 5, 10 or 15); none for
// any other value.
Vector GunfireSpread(int degrees);

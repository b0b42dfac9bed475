// CPhysicsPropRespawnable ("prop_physics_respawnable"): a physics prop that
// comes back where it spawned some time after it breaks, once nothing stands
// in its place.
#pragma once

#include "dlls/physics/props/physicsprop.h"

class CPhysicsPropRespawnable : public CPhysicsProp
{
public:
	CLASS_ALIASES(CPhysicsPropRespawnable, CPhysicsProp);
	DATADESC_DECLARE();

	// The delay a level gives as 0.
	static constexpr float DEFAULT_RESPAWN_SECONDS = 60.0f;
	// How often a blocked place is tried again.
	static constexpr float RETRY_SECONDS = 1.0f;

	void Spawn() override;
	// Breaks as every breakable prop does, but stays (see FinishBreak).
	void Event_Killed(const CTakeDamageInfo &info) override;
	// The prop stays, hidden and without a body, at its spawn place until it
	// comes back; its flame or dissolve ends there.
	void FinishBreak() override;
	// Hidden, it waits to come back: it does not break again meanwhile.
	bool IsBrokenApart() const override { return BaseClass::IsBrokenApart() || IsEffectActive(EF_HIDDEN); }
	// Think: back with a fresh body when its spawn place is free.
	void Materialize();

	Vector m_vecSpawnOrigin;
	QAngle m_angSpawnAngles;
	Vector m_vecSpawnMins;
	Vector m_vecSpawnMaxs;
	float m_flRespawnTime = 0.0f;
};

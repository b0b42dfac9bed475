// CPhysExplosion ("env_physexplosion"): on "Explode" gives every damageable
// physics entity within its radius (or every entity of a given name) a blast
// push, with blast damage unless it is set to push only.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CPhysExplosion : public CPointEntity
{
public:
	CLASS_ALIASES(CPhysExplosion, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flag: push only; no damage is dealt.
	static constexpr int kPhysExplosionFlagNoDamage = 0x0001;

	void Spawn() override;
	void Explode(CBaseEntity *pActivator);
	// The sphere searched when no target name is given.
	float SearchRadius() const { return m_radius > 0.0f ? m_radius : 2.5f * m_damage; }

	void InputExplode(inputparams_t &params);

	float m_damage = 0.0f;
	float m_radius = 0.0f;
	string_t m_targetEntityName = STRING_NONE;

private:
	void PushCandidate(CBaseEntity *pEntity);
};

// A point entity that acts only on inputs: no movement, no solid, no model.
void SpawnInputOnlyPointEntity(CBaseEntity *pEntity);

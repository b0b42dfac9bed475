// CEntityParticleTrail ("env_particle_trail"): follows an entity and tells the
// client to emit a trail of particles from it. Code makes and shares trails:
// one per material on a target, counted by its users. The last user's release
// retires it: it lets go of the target and leaves one particle lifetime later;
// a new user of that target and material before then takes it back.
#pragma once

#include "dlls/effects/baseparticleentity.h"
#include "dlls/effects/entityparticletrailinfo.h"

class CEntityParticleTrail : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CEntityParticleTrail, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr const char *RETIRE_CONTEXT = "RetireContext";

	// The target's trail of the description's material, shared (one more user)
	// or made; null when no trail entity could be made.
	static CEntityParticleTrail *Create(CBaseEntity *pTarget, const EntityParticleTrailInfo_t &info,
										CBaseEntity *pConstraintEntity);
	// One user less for each of the target's trails of the description's material.
	static void Destroy(CBaseEntity *pTarget, const EntityParticleTrailInfo_t &info);

	// The user count and a retiring trail's target are saved: users release
	// a loaded trail as they would the saved one.
	void OnRestore() override;
	void UpdateOnRemove() override;
	// The constraint entity goes to every client this trail goes to.
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;

	int GetRefCount() const { return m_nRefCount; }

	int m_iMaterialName = 0;
	CNetworkMember<EntityParticleTrailInfo_t, CEntityParticleTrail> m_Info{this};
	EHANDLE m_hConstraintEntity;

private:
	static CEntityParticleTrail *FindTrail(CBaseEntity *pTarget, int iMaterial, CEntityParticleTrail *pAfter);
	// A trail of the target and material that is retiring, or null.
	static CEntityParticleTrail *FindRetiringTrail(CBaseEntity *pTarget, int iMaterial);
	// Follows the target and hears of it.
	void Attach(CBaseEntity *pTarget);
	void AddReference();
	void RemoveReference();
	// Stops following and leaves this world after the particles' lifetime.
	void Retire();

	int m_nRefCount = 0;
	// The target a retiring trail let go of.
	EHANDLE m_hRetiredTarget;
};

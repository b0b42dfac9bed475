// C_BaseParticleEntity: a networked entity whose whole appearance is its
// particles. It is its own particle effect and embeds the binding that holds
// them, so derived entities write only their simulation and drawing and
// register the binding with the particle manager when they start. The entity
// itself is never drawn; when its think time comes it removes itself.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clienteffects/particles/particleeffectbinding.h"
#include "game_shared/datadesc/predictiondesc.h"

class C_BaseParticleEntity : public C_BaseEntity, public IParticleEffect
{
public:
	CLASS_ALIASES(C_BaseParticleEntity, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	C_BaseParticleEntity() = default;
	~C_BaseParticleEntity() override = default;
	C_BaseParticleEntity(const C_BaseParticleEntity &) = delete;
	C_BaseParticleEntity &operator=(const C_BaseParticleEntity &) = delete;

	bool ShouldDraw() override { return false; }
	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseParticleEntity"; }
	// Releases the entity.
	void Think() override;

	void SimulateParticles(ParticleSimulateIterator &) override {}
	void RenderParticles(ParticleRenderIterator &) override {}
	const Vector &GetSortOrigin() override { return GetAbsOrigin(); }

	CParticleEffectBinding &GetBinding() { return m_ParticleEffect; }

protected:
	CParticleEffectBinding m_ParticleEffect;
};

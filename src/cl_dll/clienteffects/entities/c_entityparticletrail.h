// C_EntityParticleTrail: sprays 150 particles a second from the entity it is
// attached to, from a random point of a random hitbox of an animated parent
// or of its collision box otherwise; with a constraint entity, only points
// inside that entity make particles. Without a parent it emits nothing.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/entityparticletrailinfo.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"

class C_EntityParticleTrail : public C_BaseParticleEntity
{
public:
	CLASS_ALIASES(C_EntityParticleTrail, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr float SPAWN_RATE = 150.0f;

	const char *GetClientClassName() override { return "C_EntityParticleTrail"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	int m_iMaterialName = 0;
	EntityParticleTrailInfo_t m_Info;
	CBaseEntityHandle m_hConstraintEntity;
	PMaterialHandle m_pMaterial = nullptr;
	float m_flSpawnInterval = -1.0f;
	float m_flTimeToNextParticle = 0.0f;

private:
	void Start();
	void AddTrailParticle(C_BaseEntity &parent, float flAge);
	// Whether the point lies inside the live constraint entity, or there is none.
	bool IsInsideConstraint(const Vector &point);
};

// A random point of a random hitbox of an animated entity, in the world;
// false when it has no hitboxes or their bones cannot be had.
bool RandomHitboxPoint(C_BaseEntity &entity, Vector &point);
// A random point of the entity's collision box, in the world.
Vector RandomCollisionBoxPoint(C_BaseEntity &entity);

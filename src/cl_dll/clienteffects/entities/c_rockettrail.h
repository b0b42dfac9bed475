// C_RocketTrail: the client side of "env_rockettrail": the smoke a rocket
// leaves, puffs laid along the distance it went since the last frame, a
// muzzle-like flare drawn behind it every frame and, once it is damaged,
// flames shed from it.
#pragma once

#include "cl_dll/clienteffects/entities/c_pufftrail.h"

class C_RocketTrail : public C_PuffTrail
{
public:
	CLASS_ALIASES(C_RocketTrail, C_PuffTrail);
	CLIENT_NETCLASS_DECLARE();

	// Puffs laid in one frame at most, however far the rocket went.
	static constexpr int MAX_PUFFS_PER_FRAME = 50;
	static constexpr int FLARE_PARTICLES = 8;
	static constexpr int DAMAGE_FLAMES = 8;

	const char *GetClientClassName() override { return "C_RocketTrail"; }
	// Also remembers the trail's origin as where the smoke starts.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	void Update(float flTimeDelta) override;

	bool m_bDamaged = false;
	float m_flFlareScale = 0.0f;
	Vector m_vecLastPosition{0.0f, 0.0f, 0.0f};

protected:
	ParticleEffectPtr CreatePuffEmitter() override;

private:
	// False when a flare particle could not be had.
	bool EmitFlare(CSimpleEmitter &flare);
	void EmitSmoke();
	void EmitFlames();
};

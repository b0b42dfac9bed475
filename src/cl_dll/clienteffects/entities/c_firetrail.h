// C_FireTrail: the client side of "env_fire_trail": flamelets and smoke laid
// along the path of the entity the trail follows, every update until the
// server's stop time. Everything it lays lives in one smoke emitter, whose
// particles fade in and out and darken as they age; a second emitter holds
// the trail's materials and nothing else.
#pragma once

#include "cl_dll/clienteffects/entities/c_particletrail.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

class C_FireTrail : public C_ParticleTrail
{
public:
	CLASS_ALIASES(C_FireTrail, C_ParticleTrail);
	CLIENT_NETCLASS_DECLARE();

	enum : int
	{
		// 0 and 1 smoke, 2..4 embers, 5..9 flamelets.
		MATERIAL_SMOKE_GRENADE = 0,
		MATERIAL_NOISE_SPHERE = 1,
		MATERIAL_FIRST_FLAMELET = 5,
		MATERIAL_LAST_FLAMELET = 9,
		NUM_MATERIALS = 10,
	};
	static constexpr int MAX_FLAMES = 32;
	// Flames laid per unit the trail moved.
	static constexpr float FLAMES_PER_UNIT = 0.25f;
	static constexpr float FLAME_DIE_TIME = 0.5f;
	static constexpr float FLAME_RISE = 50.0f;
	static constexpr float SMOKE_NEAR_FADE_START = 64.0f;
	static constexpr float SMOKE_NEAR_FADE_END = 128.0f;

	const char *GetClientClassName() override { return "C_FireTrail"; }
	// Joins the manager, makes both emitters at the trail's origin and takes
	// the materials; the trail starts from where it stands.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	// Flames along the path since the last update and one smoke puff, until
	// the stop time has come.
	void Update(float flTimeDelta) override;

	// Null until the trail has started.
	CSimpleEmitter *GetTrailEmitter() const { return static_cast<CSimpleEmitter *>(m_pTrailEmitter.Get()); }
	CSimpleEmitter *GetSmokeEmitter() const { return static_cast<CSimpleEmitter *>(m_pSmokeEmitter.Get()); }

	PMaterialHandle m_hMaterials[NUM_MATERIALS] = {};
	Vector m_vecLastPosition{0.0f, 0.0f, 0.0f};

private:
	// Whether a stop time is set and has come.
	bool HasStopped() const;
	void AddFlame(const Vector &position);
	void AddSmokePuff();

	// Declared in this order so that the smoke emitter is let go first.
	ParticleEffectPtr m_pTrailEmitter;
	ParticleEffectPtr m_pSmokeEmitter;
};

// The flames laid along a move of that length: one per four units, at least
// one and at most 32.
int FireTrailFlameCount(float flDistance);

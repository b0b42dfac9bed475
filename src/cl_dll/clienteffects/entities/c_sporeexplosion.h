// C_SporeExplosion: the client side of "env_sporeexplosion": a steady fountain
// of small orange spores and glowing puffs thrown forward along the entity's
// facing for as long as the entity exists. Its particles live in an emitter of
// their own; the entity's binding holds none.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

class C_SporeExplosion : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_SporeExplosion, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int SPORES_PER_BURST = 4;
	static constexpr float SPORE_NEAR_FADE_START = 64.0f;
	static constexpr float SPORE_NEAR_FADE_END = 128.0f;

	~C_SporeExplosion() override;

	const char *GetClientClassName() override { return "C_SporeExplosion"; }
	// The first update sets the timer to 1 / spawn rate and starts.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Joins the manager (nothing more when refused) and makes the spore
	// emitter at the entity's origin.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	// One burst per interval that runs out.
	void Update(float flTimeDelta) override;

	// Null until the explosion has started.
	CSimpleEmitter *GetSporeEmitter() const { return static_cast<CSimpleEmitter *>(m_pEmitter.Get()); }

	float m_flSpawnRate = 32.0f;
	float m_flParticleLifetime = 5.0f;
	float m_flStartSize = 32.0f;
	float m_flEndSize = 64.0f;
	float m_flSpawnRadius = 32.0f;

	CParticleEmitTimer m_SpawnTimer{1.0f / 32.0f, 0.0f};
	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	PMaterialHandle m_hPuffMaterial = nullptr;

private:
	// Four spores and a puff; a spore that cannot be had ends it.
	void EmitBurst();
	bool AddSpore(const Vector &forward);
	void AddPuff(const Vector &forward);

	ParticleEffectPtr m_pEmitter;
};

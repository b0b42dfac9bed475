// C_MovieExplosion: a three-second burst of fifty flying emitters that slow
// down as they go and leave glowing particles behind them, each of which
// lives a second. The server sends only the entity's place.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"

class C_MovieExplosion : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_MovieExplosion, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int NUM_EMITTERS = 50;
	static constexpr float EMIT_SECONDS = 3.0f;
	static constexpr float PARTICLE_SECONDS = 1.0f;
	static constexpr float EMITTER_SPEED = 200.0f;
	static constexpr float EMITTER_DRAG = 0.9f;
	static constexpr float EMIT_RATE = 15.0f;
	static constexpr float PARTICLE_SIZE = 10.0f;

	struct Emitter_t
	{
		Vector m_vecPosition{0.0f, 0.0f, 0.0f};
		Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
		float m_flUnused = 0.0f;
		float m_flSpawnInterval = -1.0f;
		float m_flSpawnCountdown = 0.0f;
	};

	struct Particle_t : public Particle
	{
		Vector m_vecVelocity;
		float m_flAge;
	};

	~C_MovieExplosion() override;

	const char *GetClientClassName() override { return "C_MovieExplosion"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	Emitter_t m_Emitters[NUM_EMITTERS];
	float m_flTotalTime = 0.0f;
	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	float m_flEmitStrength = 0.0f;

private:
	void RunEmitter(Emitter_t &emitter, float flTimeDelta);
};

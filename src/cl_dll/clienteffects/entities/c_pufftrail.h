// C_PuffTrail: what the smoke and the rocket trail share. Both take the puff
// parameters the server sends, keep a spawn timer and two puff materials, and
// hold their puffs in an emitter of their own: the trail's own binding
// simulates and draws nothing. A trail starts on its first data update; when
// it goes it lets go of its emitter, whose puffs finish their lives in the
// particle manager. It follows its parent's attachment when it names one.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

class C_PuffTrail : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_PuffTrail, C_BaseParticleEntity);

	static constexpr float PUFF_NEAR_FADE_START = 64.0f;
	static constexpr float PUFF_NEAR_FADE_END = 128.0f;

	~C_PuffTrail() override;

	void OnDataChanged(DataUpdateType_t updateType) override;
	// Joins the manager (nothing more when refused), makes a fresh puff
	// emitter at the trail's origin and restarts the timer at 1 / spawn rate.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	// The parent's attachment "m_nAttachment" when that is above 0, else the
	// base rule.
	void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles) override;

	// Null until the trail has started.
	CSimpleEmitter *GetPuffEmitter() const { return static_cast<CSimpleEmitter *>(m_pPuffEmitter.Get()); }

	float m_SpawnRate = 10.0f;
	Vector m_StartColor{0.5f, 0.5f, 0.5f};
	Vector m_EndColor{0.0f, 0.0f, 0.0f};
	float m_ParticleLifetime = 5.0f;
	// 0: never.
	float m_StopEmitTime = 0.0f;
	float m_MinSpeed = 2.0f;
	float m_MaxSpeed = 4.0f;
	float m_StartSize = 35.0f;
	float m_EndSize = 55.0f;
	float m_SpawnRadius = 2.0f;
	bool m_bEmit = true;
	int m_nAttachment = -1;
	float m_Opacity = 0.5f;

	CParticleEmitTimer m_SpawnTimer{0.1f, 0.0f};
	PMaterialHandle m_hPuffMaterials[2] = {};
	CParticleMgr *m_pParticleMgr = nullptr;

protected:
	// The trail's kind of puff emitter, named "smokeTrail".
	virtual ParticleEffectPtr CreatePuffEmitter() = 0;
	// One of the two puff materials, at random.
	PMaterialHandle RandomPuffMaterial() const;
	// A random direction box (-1..1 on each axis) x a random speed between the
	// trail's least and greatest.
	Vector RandomPuffVelocity() const;
	// The opacity varied by a quarter either way, on the byte scale.
	unsigned char RandomPuffStartAlpha() const;

	ParticleEffectPtr m_pPuffEmitter;
};

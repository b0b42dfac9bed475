// C_ParticleTrail: the base of the networked trails that emit from a point on
// the entity they follow. It keeps what every trail shares (the attachment,
// the particles' lifetime, the emission rate, switch and timer), follows its
// parent's attachment rather than its origin, and starts itself on the
// particle manager when it is created; derived trails simulate and draw.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/particleemittimer.h"

class C_ParticleTrail : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_ParticleTrail, C_BaseParticleEntity);

	~C_ParticleTrail() override;

	void SetEmitting(bool bEmit) { m_bEmitting = bEmit; }
	// The timer's interval becomes 1 / rate and it starts again.
	void SetEmitRate(float flRate);
	void OnDataChanged(DataUpdateType_t updateType) override;
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	// The followed entity's attachment when the trail has one above 0, else
	// its absolute origin and angles.
	void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles) override;

	int m_nAttachment = 0;
	float m_flLifetime = 0.0f;
	float m_flEmitRate = 0.0f;
	bool m_bEmitting = false;
	CParticleEmitTimer m_EmitTimer;
	CParticleMgr *m_pOwnerManager = nullptr;
};

/*
 * Puts a trail's own effect on the particle manager when the entity is created and takes it off
 * again when the trail goes, with the stored manager pointer recording whether there is anything
 * to take off.
 */
#include "cl_dll/clienteffects/entities/c_particletrail.h"

#include "cl_dll/clienteffects/entities/trailattachment.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"

C_ParticleTrail::~C_ParticleTrail()
{
	if (m_pOwnerManager)
		m_pOwnerManager->RemoveEffect(&m_ParticleEffect);
}

void C_ParticleTrail::SetEmitRate(float flRate)
{
	m_flEmitRate = flRate;
	m_EmitTimer.SetRate(flRate);
}

void C_ParticleTrail::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
}

void C_ParticleTrail::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	// A refused effect leaves the pointer null, so the destructor removes nothing.
	if (pParticleMgr->AddEffect(&m_ParticleEffect, this))
		m_pOwnerManager = pParticleMgr;
}

void C_ParticleTrail::GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles)
{
	if (!GetTrailAttachment(pEntity, m_nAttachment, origin, angles))
		BaseClass::GetAttachedEntityOrigin(pEntity, origin, angles);
}

/*
 * Starts a trail by joining the particle manager and making the emitter that will hold its puffs,
 * then gives derived trails a random material, velocity and opacity for each puff. Derived trails
 * choose the kind of emitter and add the puffs themselves. The emitter is made only once the
 * manager has accepted the trail, so callers must test for it first.
 */
#include "cl_dll/clienteffects/entities/c_pufftrail.h"

#include "cl_dll/clienteffects/entities/trailattachment.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/util/enginerandom.h"

#include <algorithm>

namespace
{
constexpr const char *PUFF_MATERIAL_NAMES[2] = {"particle/particle_smokegrenade", "particle/particle_noisesphere"};
constexpr float PUFF_OPACITY_SPREAD = 0.25f;
} // namespace

C_PuffTrail::~C_PuffTrail()
{
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_PuffTrail::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
}

void C_PuffTrail::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	if (!pParticleMgr->AddEffect(&m_ParticleEffect, this))
		return;
	m_pParticleMgr = pParticleMgr;
	m_pPuffEmitter = CreatePuffEmitter();
	CSimpleEmitter &emitter = *GetPuffEmitter();
	emitter.SetSortOrigin(GetAbsOrigin());
	emitter.SetNearClip(PUFF_NEAR_FADE_START, PUFF_NEAR_FADE_END);
	for (int i = 0; i < 2; ++i)
		m_hPuffMaterials[i] = emitter.FindOrAddMaterial(PUFF_MATERIAL_NAMES[i]);
	m_SpawnTimer.SetRate(m_SpawnRate);
}

void C_PuffTrail::GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles)
{
	if (!GetTrailAttachment(pEntity, m_nAttachment, origin, angles))
		BaseClass::GetAttachedEntityOrigin(pEntity, origin, angles);
}

PMaterialHandle C_PuffTrail::RandomPuffMaterial() const
{
	return m_hPuffMaterials[EngineRandomInt(0, 1)];
}

Vector C_PuffTrail::RandomPuffVelocity() const
{
	const Vector direction = Rand15UniformVector(-1.0f, 1.0f);
	// The direction is not brought to length 1, so with a greatest speed of 4 a velocity towards a
	// corner of the box can be about 6.9 long.
	return direction * EngineRandomFloat(m_MinSpeed, m_MaxSpeed);
}

unsigned char C_PuffTrail::RandomPuffStartAlpha() const
{
	// An opacity of 0.5 draws from 0.375 to 0.625, about 96 to 159 as a byte; at 0.9 the draw can
	// pass 1 and is held there.
	const float flAlpha =
		EngineRandomFloat((1.0f - PUFF_OPACITY_SPREAD) * m_Opacity, (1.0f + PUFF_OPACITY_SPREAD) * m_Opacity);
	return ParticleByte(std::clamp(flAlpha, 0.0f, 1.0f) * 255.0f);
}

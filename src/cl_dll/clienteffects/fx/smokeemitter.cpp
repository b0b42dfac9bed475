#include "cl_dll/clienteffects/fx/smokeemitter.h"

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "interfaces/globalvars.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
constexpr const char *SMOKE_PUFF_MATERIAL = "particle/particle_smokegrenade";
// How far each of a puff's red, green and blue may lie from the emitter's.
constexpr int PUFF_COLOUR_SPREAD = 64;
// How far a puff's direction may stray on each axis before it is normalised.
constexpr float PUFF_DIRECTION_JITTER = 0.1f;
// A puff ends this many times as wide as it starts.
constexpr float PUFF_GROWTH = 3.0f;

float ClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// A draw from the engine's stream within the spread of the colour value.
unsigned char PuffColourByte(float flColour)
{
	const int nColour = ParticleByte(flColour);
	return ParticleByte(static_cast<float>(EngineRandomInt(std::max(nColour - PUFF_COLOUR_SPREAD, 0),
														   std::min(nColour + PUFF_COLOUR_SPREAD, 255))));
}

// The direction strayed a little and normalised, at a speed of 160 to 640.
Vector PuffVelocity(const Vector &direction)
{
	Vector velocity = direction + VectorOfDraws(RandomFloat, -PUFF_DIRECTION_JITTER, PUFF_DIRECTION_JITTER);
	VectorNormalize(velocity);
	return velocity * RandomFloat(160.0f, 640.0f);
}
} // namespace

CSmokeEmitter::CSmokeEmitter(C_BaseEntity *pEntity, int nAttachment, const char *pszDebugName)
	: CSimpleEmitter(pszDebugName), m_nAttachment(nAttachment)
{
	if (pEntity)
		m_hEntity = pEntity->GetRefEHandle();
}

ParticleEffectPtr CSmokeEmitter::Create(C_BaseEntity *pEntity, int nAttachment, const char *pszDebugName)
{
	auto *pEmitter = new CSmokeEmitter(pEntity, nAttachment, pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

void CSmokeEmitter::SetColour(float r, float g, float b, float a)
{
	m_vecColour = Vector(r, g, b);
	m_flColourAlpha = a;
}

bool CSmokeEmitter::IsDueToEmit() const
{
	const float flNow = ClientTime();
	return flNow < m_flStopTime && flNow >= m_flNextEmitTime;
}

void CSmokeEmitter::SimulateParticles(ParticleSimulateIterator &iterator)
{
	if (iterator.GetFirst() && IsDueToEmit())
		EmitSmokeParticle();
	CSimpleEmitter::SimulateParticles(iterator);
}

Vector CSmokeEmitter::EmitPosition()
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(m_hEntity);
	if (!pEntity || m_nAttachment == 0)
		return GetSortOrigin();
	// An attachment the model lacks leaves the emitter where it is.
	Vector origin;
	QAngle angles;
	if (!pEntity->GetAttachment(m_nAttachment, origin, angles))
		return GetSortOrigin();
	SetSortOrigin(origin);
	return origin;
}

void CSmokeEmitter::EmitSmokeParticle()
{
	const Vector position = EmitPosition();
	const PMaterialHandle hMaterial = FindOrAddMaterial(SMOKE_PUFF_MATERIAL);
	const int nPuffs = RandomInt(1, 2);
	for (int i = 0; i < nPuffs; ++i)
	{
		SimpleParticle *pPuff = AddSimpleParticle(hMaterial, position, 0.0f, 0);
		if (!pPuff)
			break;
		pPuff->m_flDieTime = RandomFloat(0.5f, 1.0f);
		pPuff->m_vecVelocity = PuffVelocity(m_vecDirection);
		for (int c = 0; c < 3; ++c)
			pPuff->m_ucColor[c] = PuffColourByte(m_vecColour[c]);
		pPuff->m_ucStartAlpha = ParticleByte(m_flColourAlpha);
		pPuff->m_ucEndAlpha = 0;
		pPuff->m_ucStartSize = ParticleByte(static_cast<float>(RandomInt(50, 60)));
		pPuff->m_ucEndSize = ParticleByte(pPuff->m_ucStartSize * PUFF_GROWTH);
		pPuff->m_flRoll = RandomFloat(0.0f, 360.0f);
		pPuff->m_flRollRate = RandomFloat(-4.0f, 4.0f);
	}
	m_flNextEmitTime = ClientTime() + m_flEmitInterval;
}

/*
 * Ages, moves and draws quads whose velocity, colour, alphas and sizes live in the particle
 * itself. AddSimpleParticle fills in a particle at rest, the caller adjusts its fields,
 * SimulateParticles steps it until its die time, and RenderParticles turns its current state into
 * a quad. Both loops go through the virtual Update methods, so a derived emitter can replace one
 * rule and keep the loops. Both also cast to SimpleParticle, so particles of another layout need
 * their own overrides.
 */
#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/effects/envwindshared.h"
#include "interfaces/globalvars.h"

#include <algorithm>

namespace
{
// Units a second the wind pulls a particle's velocity toward its own.
constexpr float WIND_PULL = 50.0f;

// Stops at the target from either side: 10 toward 12 by 5 gives 12, not 15. Otherwise a long frame
// would swing the velocity back and forth around the wind's.
float TowardWithoutPassing(float flValue, float flTarget, float flStep)
{
	return flValue < flTarget ? std::min(flValue + flStep, flTarget) : std::max(flValue - flStep, flTarget);
}
} // namespace

CSimpleEmitter::CSimpleEmitter(const char *pszDebugName) : CParticleEffect(pszDebugName) {}

ParticleEffectPtr CSimpleEmitter::Create(const char *pszDebugName)
{
	auto *pEmitter = new CSimpleEmitter(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

void CSimpleEmitter::SetNearClip(float flStart, float flEnd)
{
	m_flNearFadeStart = flStart;
	m_flNearFadeEnd = flEnd;
}

SimpleParticle *CSimpleEmitter::AddSimpleParticle(PMaterialHandle hMaterial, const Vector &position, float flDieTime,
												  unsigned char ucSize)
{
	auto *pParticle = static_cast<SimpleParticle *>(AddParticle(sizeof(SimpleParticle), hMaterial, position));
	// A refused particle comes back as null, so callers must test the result before setting
	// fields.
	if (!pParticle)
		return nullptr;
	pParticle->m_vecVelocity = Vector(0.0f, 0.0f, 0.0f);
	pParticle->m_flDieTime = flDieTime;
	pParticle->m_flAge = 0.0f;
	pParticle->m_flRoll = 0.0f;
	pParticle->m_flRollRate = 0.0f;
	pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 0;
	pParticle->m_ucStartAlpha = pParticle->m_ucEndAlpha = 255;
	pParticle->m_ucStartSize = pParticle->m_ucEndSize = ucSize;
	pParticle->m_ucFlags = 0;
	return pParticle;
}

float CSimpleEmitter::UpdateAlpha(const SimpleParticle *pParticle)
{
	const float flStart = pParticle->m_ucStartAlpha / 255.0f;
	const float flEnd = pParticle->m_ucEndAlpha / 255.0f;
	// Needs no clamp while the age is below the die time: from 255 to 0, at 1 s of 4, this is 1 +
	// 0.25 * -1 = 0.75.
	return flStart + (pParticle->m_flAge / pParticle->m_flDieTime) * (flEnd - flStart);
}

float CSimpleEmitter::UpdateScale(const SimpleParticle *pParticle)
{
	// The bytes are subtracted as ints, so shrinking works: 10 to 4 at half life gives 10 + 0.5 *
	// -6 = 7.
	return pParticle->m_ucStartSize + (pParticle->m_flAge / pParticle->m_flDieTime) *
										  static_cast<float>(pParticle->m_ucEndSize - pParticle->m_ucStartSize);
}

float CSimpleEmitter::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	pParticle->m_flRoll += flTimeDelta * pParticle->m_flRollRate;
	return pParticle->m_flRoll;
}

void CSimpleEmitter::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	if (!(pParticle->m_ucFlags & SIMPLE_PARTICLE_FLAG_WINDBLOWN))
		return;
	Vector wind;
	GetCurrentWindVelocity(g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f, wind);
	// A frame of 0.02 s changes each axis by at most 1 unit a second. The wind's vertical part is
	// not applied, so z keeps its speed.
	const float flStep = WIND_PULL * flTimeDelta;
	pParticle->m_vecVelocity.x = TowardWithoutPassing(pParticle->m_vecVelocity.x, wind.x, flStep);
	pParticle->m_vecVelocity.y = TowardWithoutPassing(pParticle->m_vecVelocity.y, wind.y, flStep);
}

Vector CSimpleEmitter::UpdateColor(const SimpleParticle *pParticle)
{
	return Vector(pParticle->m_ucColor[0] / 255.0f, pParticle->m_ucColor[1] / 255.0f,
				  pParticle->m_ucColor[2] / 255.0f);
}

float CSimpleEmitter::NearFade(float flDepth) const
{
	if (flDepth > m_flNearFadeEnd)
		return 1.0f;
	if (flDepth <= m_flNearFadeStart)
		return 0.0f;
	// Reached only for a depth above the start and not past the end, so the divisor is above 0.
	// With 16 and 64, a depth of 40 gives 24 / 48 = 0.5.
	return (flDepth - m_flNearFadeStart) / (m_flNearFadeEnd - m_flNearFadeStart);
}

void CSimpleEmitter::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<SimpleParticle *>(pNext);
		// The next particle is fetched first, because this one may be removed below.
		pNext = iterator.GetNext();
		UpdateVelocity(pParticle, dt);
		pParticle->m_vecPos += pParticle->m_vecVelocity * dt;
		pParticle->m_flAge += dt;
		UpdateRoll(pParticle, dt);
		if (pParticle->m_flAge >= pParticle->m_flDieTime)
			iterator.RemoveParticle(pParticle);
	}
}

void CSimpleEmitter::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const SimpleParticle *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		// The key is cut to whole units toward zero, so -12.7 and -12.2 sort as equal.
		const float flSortKey = static_cast<float>(static_cast<int>(position.z));
		// The view looks down negative z, so -position.z is the depth in front of the eye.
		RenderParticle_ColorSizeAngle(iterator.GetDrawContext(), position, UpdateColor(pParticle),
									  UpdateAlpha(pParticle) * NearFade(-position.z), UpdateScale(pParticle),
									  pParticle->m_flRoll);
		pNext = iterator.GetNext(flSortKey);
	}
}

/*
 * Moves and draws the particles of one dust volume, reading the volume's settings afresh on each
 * pass. Simulation ages a particle, removes it at its die time, then steers and moves it.
 * Rendering changes no particle: it takes each into view space and derives alpha and size from its
 * age and depth. Both passes ask whether the volume is frozen, so a particle that has stopped
 * ageing is also drawn without its life fade.
 */
#include "cl_dll/clienteffects/entities/dusteffect.h"

#include "cl_dll/clienteffects/entities/c_funcdust.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/effects/envwindshared.h"
#include "interfaces/globalvars.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <cmath>

namespace
{
constexpr float DUST_TWO_PI = 6.28318531f;
constexpr float DUST_HALF_PI = 1.57079633f;

// 0 at birth and at death, 1 at mid-life; 0 for a particle with no life to live.
float DustLifeFade(const DustMoteParticle &particle)
{
	// Guards the division below; the negated test also catches a die time that is not a number.
	if (!(particle.m_flDieTime > 0.0f))
		return 0.0f;
	// The sine starts a quarter turn back, at -1, so that birth gives 0. A quarter of the way
	// through life gives 0.5, half way gives 1, and the end comes back to 0.
	return (std::sin(DUST_TWO_PI * particle.m_flLifetime / particle.m_flDieTime - DUST_HALF_PI) + 1.0f) * 0.5f;
}

// How strong a particle that far in front of the viewer (negative) shows:
// 1 at the eye down to 0 at the greatest distance.
float DustDistanceFade(float flViewZ, float flDistMax)
{
	// At a depth of -250 with a greatest distance of 1000 this is 0.75. The caller makes sure the
	// distance is above 0.
	return flViewZ / flDistMax + 1.0f;
}
} // namespace

CDustEffect::CDustEffect(const char *pszDebugName, C_Func_Dust &dust) : CParticleEffect(pszDebugName), m_Dust(dust)
{
	SetDeleteWhenDone(false);
}

void CDustEffect::SimulateParticles(ParticleSimulateIterator &iterator)
{
	if (m_Dust.IsFrozen())
		return;
	const float dt = iterator.GetTimeDelta();
	Vector wind;
	GetCurrentWindVelocity(g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f, wind);
	// The most a speed may change this frame: 1 unit for a frame of 0.02 s.
	const float flPull = WIND_PULL * dt;
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<DustMoteParticle *>(pNext);
		// The next particle is fetched before this one can be removed, since the loop must not
		// step on from a removed particle.
		pNext = iterator.GetNext();
		pParticle->m_flLifetime += dt;
		if (pParticle->m_flLifetime >= pParticle->m_flDieTime)
		{
			iterator.RemoveParticle(pParticle);
			continue;
		}
		Vector &velocity = pParticle->m_vecVelocity;
		// Only x and y follow the wind; the vertical speed keeps the value the particle was given.
		velocity.x = ApproachValue(wind.x, velocity.x, flPull);
		velocity.y = ApproachValue(wind.y, velocity.y, flPull);
		pParticle->m_vecPos += velocity * dt;
	}
}

void CDustEffect::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	const bool bFrozen = m_Dust.IsFrozen();
	const bool bScaled = m_Dust.AreMotesScaled();
	const float flDistMax = static_cast<float>(m_Dust.m_DistMax);
	const Color &dustColour = m_Dust.m_Color;
	const Vector colour(static_cast<float>(dustColour.r()), static_cast<float>(dustColour.g()),
						static_cast<float>(dustColour.b()));
	const float flMaxAlpha = static_cast<float>(dustColour.a());
	for (const Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const DustMoteParticle *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		// Nothing shows beyond the greatest distance, so nothing at all when it is not above 0.
		if (flDistMax > 0.0f && -position.z <= flDistMax)
		{
			const float flFade = bFrozen ? 1.0f : DustLifeFade(*pParticle);
			// Growing with depth cancels the shrinking of perspective, so a scaled mote keeps
			// about the same size on screen at any distance.
			const float flSize = bScaled ? pParticle->m_flSize * -position.z : pParticle->m_flSize;
			const float flAlpha = flFade * DustDistanceFade(position.z, flDistMax) * flMaxAlpha;
			RenderParticle_Color255Size(iterator.GetDrawContext(), position, colour, flAlpha, flSize);
		}
		// The iterator is given the view depth of every particle, drawn or not, so the transform
		// above stays outside the distance test.
		pNext = iterator.GetNext(position.z);
	}
}

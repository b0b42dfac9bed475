/*
 * Pulls particles toward m_vecAttractorPoint by rebuilding their velocity at each step. Size and
 * alpha follow the same sine arc over life, so a particle is largest when it is most opaque.
 */
#include "cl_dll/clienteffects/particles/particleattractor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float ATTRACTOR_SPEEDUP = 1.2f;
constexpr float ATTRACTOR_MAX_PULL = 1024.0f;

// Sine of the share of the life lived: 0 at birth and death, 1 half-way.
float AttractorLifeArc(const SimpleParticle *pParticle)
{
	// The die time must not be 0. A quarter of the way through life the arc is sin(pi / 4), about
	// 0.71.
	return std::sin(std::numbers::pi_v<float> * pParticle->m_flAge / pParticle->m_flDieTime);
}

// Normalises in place; a zero vector stays zero. Returns the old length.
float NormaliseAttractorVector(Vector &vector)
{
	const float flLength = vector.Length();
	if (flLength > 0.0f)
		vector = vector * (1.0f / flLength);
	return flLength;
}
} // namespace

CParticleAttractor::CParticleAttractor(const Vector &attractorPoint, const char *pszDebugName)
	: CSimpleEmitter(pszDebugName), m_vecAttractorPoint(attractorPoint)
{
}

CParticleAttractor *CParticleAttractor::Create(const Vector &attractorPoint, const char *pszDebugName)
{
	auto *pAttractor = new CParticleAttractor(attractorPoint, pszDebugName);
	pAttractor->SetDeleteWhenDone(true);
	return pAttractor;
}

float CParticleAttractor::UpdateAlpha(const SimpleParticle *pParticle)
{
	return AttractorLifeArc(pParticle) * (pParticle->m_ucStartAlpha / 255.0f);
}

float CParticleAttractor::UpdateScale(const SimpleParticle *pParticle)
{
	return AttractorLifeArc(pParticle) * pParticle->m_ucStartSize;
}

void CParticleAttractor::UpdateVelocity(SimpleParticle *pParticle, float)
{
	// Leaves a velocity of length 1 behind, so the old heading adds just one unit to the pull
	// below.
	const float flSpeed = NormaliseAttractorVector(pParticle->m_vecVelocity);
	Vector direction = m_vecAttractorPoint - pParticle->m_vecPos;
	NormaliseAttractorVector(direction);
	// Speed 100 gives a pull of 120, and 121 in all when already heading for the point. A still
	// particle gets no pull and stays still; the cap keeps the speed at or below 1025.
	const float flPull = std::clamp(ATTRACTOR_SPEEDUP * flSpeed, 0.0f, ATTRACTOR_MAX_PULL);
	pParticle->m_vecVelocity += direction * flPull;
}

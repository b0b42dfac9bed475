/*
 * Works out, step by step, how a fireball particle fades, darkens, spins down and brakes. The
 * overrides are thin: the roll and speed rules sit in a free function and a small class that take
 * their floors as arguments, so another emitter can use them with other limits.
 */
#include "cl_dll/clienteffects/fx/explosions/explosionparticle.h"

#include "ostrum1/mathlib/curves.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
// The bias that turns the life left into its square.
constexpr float kFadeBias = 0.25f;
constexpr float kRollSlowing = 8.0f;
constexpr float kMinRollRate = 0.5f;
// The speed left after half a second.
constexpr float kSpeedLeftPerHalfSecond = 0.0001f;
constexpr float kMinSpeed = 32.0f;

// 1 at birth, 0 at the die time. The die time is a divisor, so it must be set to something other
// than zero before the first update.
float LifeLeft(const SimpleParticle *pParticle)
{
	return 1.0f - pParticle->m_flAge / pParticle->m_flDieTime;
}
} // namespace

float SlowExplosionRoll(SimpleParticle *pParticle, float flTimeDelta, float flMinRate)
{
	pParticle->m_flRoll += pParticle->m_flRollRate * flTimeDelta;
	// With a step of 0.05 s the rate keeps 0.6 of itself: 4 becomes 2.4, while 0.6 would become
	// 0.36 and is lifted to a floor of 0.5.
	float flRate = pParticle->m_flRollRate * (1.0f - kRollSlowing * flTimeDelta);
	if (std::fabs(flRate) < flMinRate)
		flRate = flRate > 0.0f ? flMinRate : -flMinRate;
	pParticle->m_flRollRate = flRate;
	return pParticle->m_flRoll;
}

void CExplosionSpeedDecay::Apply(SimpleParticle *pParticle, float flTimeDelta)
{
	// Particles updated with the same step share one power computation. The initial -1 matches no
	// real step, so the first call computes the factor.
	if (flTimeDelta != m_flLastDelta)
	{
		m_flLastDelta = flTimeDelta;
		// A step of 0.05 s gives 0.0001^0.1, about 0.4; two such steps multiply to the same factor
		// as one of 0.1 s.
		m_flFactor = std::pow(kSpeedLeftPerHalfSecond, 2.0f * flTimeDelta);
	}
	// Taken before the velocity shrinks, because the floor below needs the direction.
	Vector direction = pParticle->m_vecVelocity;
	VectorNormalize(direction);
	pParticle->m_vecVelocity *= m_flFactor;
	if (pParticle->m_vecVelocity.LengthSqr() < m_flMinSpeed * m_flMinSpeed)
		pParticle->m_vecVelocity = direction * m_flMinSpeed;
}

ParticleEffectPtr CExplosionParticle::Create(const char *pszDebugName)
{
	auto *pEmitter = new CExplosionParticle(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float CExplosionParticle::UpdateAlpha(const SimpleParticle *pParticle)
{
	return Bias(LifeLeft(pParticle), kFadeBias);
}

Vector CExplosionParticle::UpdateColor(const SimpleParticle *pParticle)
{
	const float flLeft = LifeLeft(pParticle);
	return CSimpleEmitter::UpdateColor(pParticle) * (flLeft * flLeft);
}

float CExplosionParticle::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	return SlowExplosionRoll(pParticle, flTimeDelta, kMinRollRate);
}

void CExplosionParticle::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	// One object serves every emitter of this class, so the cached factor carries over between
	// them.
	static CExplosionSpeedDecay s_Decay(kMinSpeed);
	s_Decay.Apply(pParticle, flTimeDelta);
}

/*
 * Gives embers, fire smoke and fire particles their own motion, colour and fading on top of the
 * simple emitter. Each Create goes through one template that marks the new emitter for deletion
 * when done before wrapping it in the returned pointer.
 */
#include "cl_dll/clienteffects/particles/fireemitters.h"

#include "cl_dll/clientframework/util/enginerandom.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float EMBER_SLOWING = 12.0f;
constexpr float EMBER_WANDER = 0.125f;

template <typename T> ParticleEffectPtr CreateDeletingWhenDone(const char *pszDebugName)
{
	auto *pEmitter = new T(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float LifeFraction(const SimpleParticle *pParticle)
{
	// Runs from 0 at birth to 1 at the die time, which must not be 0.
	return pParticle->m_flAge / pParticle->m_flDieTime;
}
} // namespace

ParticleEffectPtr CEmberEffect::Create(const char *pszDebugName)
{
	return CreateDeletingWhenDone<CEmberEffect>(pszDebugName);
}

void CEmberEffect::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	Vector &velocity = pParticle->m_vecVelocity;
	const float flSpeed = velocity.Length();
	if (flSpeed > 0.0f)
		velocity = velocity * (1.0f / flSpeed);
	// Added to a unit vector, so the turn is equally strong at any speed.
	velocity += Vector(EngineRandomFloat(-EMBER_WANDER, EMBER_WANDER), EngineRandomFloat(-EMBER_WANDER, EMBER_WANDER),
					   EngineRandomFloat(-EMBER_WANDER, EMBER_WANDER));
	const float flLength = velocity.Length();
	if (flLength > 0.0f)
		velocity = velocity * (1.0f / flLength);
	// The old speed returns, less 12 units a second: 60 becomes 58.8 after 0.1 seconds.
	velocity = velocity * (flSpeed - EMBER_SLOWING * flTimeDelta);
}

Vector CEmberEffect::UpdateColor(const SimpleParticle *pParticle)
{
	return CSimpleEmitter::UpdateColor(pParticle) * (1.0f - LifeFraction(pParticle));
}

ParticleEffectPtr CFireSmokeEffect::Create(const char *pszDebugName)
{
	return CreateDeletingWhenDone<CFireSmokeEffect>(pszDebugName);
}

float CFireSmokeEffect::UpdateAlpha(const SimpleParticle *pParticle)
{
	// Rises from 0 to the start alpha at half life and sinks back to 0.
	return std::sin(std::numbers::pi_v<float> * LifeFraction(pParticle)) * (pParticle->m_ucStartAlpha / 255.0f);
}

ParticleEffectPtr CFireParticle::Create(const char *pszDebugName)
{
	return CreateDeletingWhenDone<CFireParticle>(pszDebugName);
}

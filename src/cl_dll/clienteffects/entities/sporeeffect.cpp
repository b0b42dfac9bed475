/*
 * Shapes a spore's life through the emitter's overrides: brightness follows half a sine wave, and
 * velocity is turned at random while its length shrinks. UpdateColor calls UpdateAlpha, so a
 * change to the fade changes the colour as well.
 */
#include "cl_dll/clienteffects/entities/sporeeffect.h"

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float SPORE_WANDER = 0.5f;
} // namespace

ParticleEffectPtr SporeEffect::Create(const char *pszDebugName)
{
	auto *pEmitter = new SporeEffect(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float SporeEffect::UpdateAlpha(const SimpleParticle *pParticle)
{
	const double flPhase = pParticle->m_flAge / pParticle->m_flDieTime * std::numbers::pi;
	return static_cast<float>(std::sin(flPhase) * pParticle->m_ucStartAlpha / 255.0);
}

void SporeEffect::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	// The speed is taken before the wander is added, so the random vector only turns the particle;
	// 100 units a second becomes 68 after half a second.
	const float flSpeed = pParticle->m_vecVelocity.Length();
	Vector velocity = pParticle->m_vecVelocity + Rand15LerpVector(-SPORE_WANDER, SPORE_WANDER);
	VectorNormalize(velocity);
	pParticle->m_vecVelocity = velocity * (flSpeed - SPORE_DRAG * flTimeDelta);
}

Vector SporeEffect::UpdateColor(const SimpleParticle *pParticle)
{
	return CSimpleEmitter::UpdateColor(pParticle) * UpdateAlpha(pParticle);
}

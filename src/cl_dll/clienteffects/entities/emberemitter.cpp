/*
 * Overrides two steps of the simple emitter for embers: how the velocity changes and what colour
 * is drawn. Both work from the particle's own state, so the emitter keeps nothing itself.
 */
#include "cl_dll/clienteffects/entities/emberemitter.h"

#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
// How far an ember's heading may stray on x and y in one step.
constexpr float kEmberHeadingWander = 0.025f;
} // namespace

ParticleEffectPtr CEmberEmitter::Create(const char *pszDebugName)
{
	auto *pEmitter = new CEmberEmitter(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

void CEmberEmitter::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	Vector &velocity = pParticle->m_vecVelocity;
	const float flSpeed = velocity.Length();
	// A particle at rest has no heading to normalize, so it is left alone.
	if (flSpeed <= 0.0f)
		return;
	Vector heading = velocity * (1.0f / flSpeed);
	heading.x += ImpactCRand(-kEmberHeadingWander, kEmberHeadingWander);
	heading.y += ImpactCRand(-kEmberHeadingWander, kEmberHeadingWander);
	// Normalizing again makes the wander turn the ember without changing its speed.
	VectorNormalize(heading);
	velocity = heading * (flSpeed - flTimeDelta);
}

Vector CEmberEmitter::UpdateColor(const SimpleParticle *pParticle)
{
	// An ember a quarter through its life keeps 0.75 of the base colour.
	return CSimpleEmitter::UpdateColor(pParticle) * (1.0f - pParticle->m_flAge / pParticle->m_flDieTime);
}

/*
 * Moves and spins blood particles: a step scales the velocity by an exponential drag, then adds a
 * downward pull. The drag factor is kept in the emitter, so particles updated with the same frame
 * time share one pow call.
 */
#include "cl_dll/clienteffects/fx/bloodsprayemitter.h"

#include "cl_dll/clienteffects/particles/particlespin.h"

#include <cmath>

namespace
{
// What is left of a drop's speed after 0.4 s.
constexpr float BLOOD_DRAG_BASE = 0.1f;
constexpr float BLOOD_DRAG_RATE = 2.5f;
constexpr float BLOOD_SINK = 25.0f;
constexpr float BLOOD_SPIN_LOSS = 4.0f;
} // namespace

CBloodSprayEmitter::CBloodSprayEmitter(const char *pszDebugName) : CSimpleEmitter(pszDebugName) {}

ParticleEffectPtr CBloodSprayEmitter::Create(const char *pszDebugName)
{
	auto *pEmitter = new CBloodSprayEmitter(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float CBloodSprayEmitter::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	return SpinWithDrag(pParticle, flTimeDelta, BLOOD_SPIN_LOSS, 0.0f);
}

void CBloodSprayEmitter::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	if (pParticle->m_ucFlags & BLOOD_PARTICLE_FLAG_NO_DRAG)
		return;
	// The initial -1 matches no real frame time, so the first call works the factor out.
	if (flTimeDelta != m_flDragTimeDelta)
	{
		m_flDragTimeDelta = flTimeDelta;
		// A step of 0.1 s keeps 0.1^0.25, about 0.56 of the speed; two steps of 0.05 s multiply to
		// the same.
		m_flDrag = std::pow(BLOOD_DRAG_BASE, BLOOD_DRAG_RATE * flTimeDelta);
	}
	pParticle->m_vecVelocity *= m_flDrag;
	pParticle->m_vecVelocity.z -= BLOOD_SINK * flTimeDelta;
}

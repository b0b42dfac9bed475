/*
 * Shapes a simple particle's opacity as half a sine wave over its life: zero at birth, the full
 * start alpha at half the die time, which must not be zero.
 */
#include "cl_dll/clienteffects/fx/waterdebriseffect.h"

#include <cmath>
#include <numbers>

WaterDebrisEffect::WaterDebrisEffect(const char *pszDebugName) : CSimpleEmitter(pszDebugName) {}

ParticleEffectPtr WaterDebrisEffect::Create(const char *pszDebugName)
{
	auto *pEmitter = new WaterDebrisEffect(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float WaterDebrisEffect::UpdateAlpha(const SimpleParticle *pParticle)
{
	const float flPhase = std::numbers::pi_v<float> * pParticle->m_flAge / pParticle->m_flDieTime;
	return std::sin(flPhase) * (pParticle->m_ucStartAlpha / 255.0f);
}

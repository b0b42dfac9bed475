#include "cl_dll/clienteffects/fx/dustparticle.h"

#include "cl_dll/clienteffects/particles/particlespin.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
// Past this share of its life left a puff fades with the square of it.
constexpr float kDustSlowFade = 0.75f;
// Roll speed lost per second, and the least a puff keeps.
constexpr float kDustRollDrag = 8.0f;
constexpr float kDustMinRollSpeed = 0.5f;
// The speed left after half a second, and the least speed kept.
constexpr float kDustSpeedLeft = 0.0001f;
constexpr float kDustMinSpeed = 32.0f;

// The decay of the last time step seen; recomputed only when the step changes.
float g_flLastDustStep = -1.0f;
float g_flDustDecay = 1.0f;

float DustDecay(float flTimeDelta)
{
	if (flTimeDelta != g_flLastDustStep)
	{
		g_flDustDecay = std::pow(kDustSpeedLeft, 2.0f * flTimeDelta);
		g_flLastDustStep = flTimeDelta;
	}
	return g_flDustDecay;
}
} // namespace

ParticleEffectPtr CDustParticle::Create(const char *pszDebugName)
{
	auto *pEmitter = new CDustParticle(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float CDustParticle::UpdateAlpha(const SimpleParticle *pParticle)
{
	const float x = 1.0f - pParticle->m_flAge / pParticle->m_flDieTime;
	return x < kDustSlowFade ? x * x : x;
}

float CDustParticle::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	return SpinWithDrag(pParticle, flTimeDelta, kDustRollDrag, kDustMinRollSpeed);
}

void CDustParticle::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	pParticle->m_vecVelocity *= DustDecay(flTimeDelta);
	if (pParticle->m_vecVelocity.Length() < kDustMinSpeed)
	{
		Vector direction = pParticle->m_vecVelocity;
		VectorNormalize(direction);
		pParticle->m_vecVelocity = direction * kDustMinSpeed;
	}
}

/*
 * Gives bubbles their own fade curve and reuses the fireball's roll and speed rules with lower
 * floors, so they keep drifting and turning more gently.
 */
#include "cl_dll/clienteffects/fx/explosions/waterexplosionparticle.h"

#include "cl_dll/clienteffects/fx/explosions/explosionparticle.h"

namespace
{
// Life left past which the bubbles fade as its square.
constexpr float kSquareFadeBelow = 0.75f;
constexpr float kBubbleMinRollRate = 0.25f;
constexpr float kBubbleMinSpeed = 8.0f;
} // namespace

ParticleEffectPtr CWaterExplosionParticle::Create(const char *pszDebugName)
{
	auto *pEmitter = new CWaterExplosionParticle(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

float CWaterExplosionParticle::UpdateAlpha(const SimpleParticle *pParticle)
{
	const float flLeft = 1.0f - pParticle->m_flAge / pParticle->m_flDieTime;
	// At 0.8 left the alpha is 0.8; at 0.5 it is 0.25. Exactly 0.75 still takes the linear branch.
	return flLeft < kSquareFadeBelow ? flLeft * flLeft : flLeft;
}

float CWaterExplosionParticle::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	return SlowExplosionRoll(pParticle, flTimeDelta, kBubbleMinRollRate);
}

void CWaterExplosionParticle::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	// A separate object from the fireball's, since the floor is fixed when it is built; the cached
	// factor is therefore separate too.
	static CExplosionSpeedDecay s_Decay(kBubbleMinSpeed);
	s_Decay.Apply(pParticle, flTimeDelta);
}

/*
 * Fills a single emitter with fire clouds, placed by the origin and force direction that must
 * already be set when this step runs.
 */
#include "cl_dll/clienteffects/fx/explosions/megabombexplosioneffect.h"

#include "cl_dll/clienteffects/fx/explosions/explosionparticle.h"

void C_MegaBombExplosionEffect::CreateFireball()
{
	if (m_nFlags & EXPLOSION_NO_FIREBALL)
		return;
	ParticleEffectPtr pEffect = CExplosionParticle::Create("exp_smoke");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	if (!pEmitter)
		return;
	pEmitter->SetSortOrigin(m_vecOrigin);
	// Set before the clouds are added, as is the sort origin.
	pEmitter->SetNearClip(32.0f, 64.0f);
	AddFireClouds(*pEmitter, m_vecOrigin, m_vecForceDirection);
}

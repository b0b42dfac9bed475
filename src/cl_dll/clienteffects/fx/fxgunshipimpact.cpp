// The flash of an impact and the named effect "GunshipImpact" that shows one.
#include "cl_dll/clienteffects/fx/fxsmoke.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/view/impactoverlay.h"
#include "game_shared/effectdata.h"
#include "ostrum0/vprof.h"

namespace
{
// The flash's half-size across and up as it starts.
constexpr float IMPACT_FLASH_START_SIZE = 0.01f;

const CClientEffectRecord s_GunshipImpactEffect("GunshipImpact", GunshipImpactCallback);
} // namespace

void FX_GunshipImpact(const Vector &origin, const Vector &normal, float r, float g, float b)
{
	PROFILE_SCOPE_IN_GROUP("FX_GunshipImpact", "Particle/Effect Rendering");
	auto *pFlash = new CImpactOverlay;
	pFlash->m_flLifetime = 0.0f;
	pFlash->m_vecPos = origin + normal;
	pFlash->m_nSpriteCount = 1;
	pFlash->m_vecBaseColours[0] = Vector(r, g, b);
	pFlash->m_Sprites[0].m_flHorzSize = IMPACT_FLASH_START_SIZE;
	pFlash->m_Sprites[0].m_flVertSize = IMPACT_FLASH_START_SIZE;
	CGlowOverlay::ActivateOwned(pFlash);
}

void GunshipImpactCallback(const CEffectData &data)
{
	FX_GunshipImpact(data.m_vOrigin, Vector(0.0f, 0.0f, 1.0f), 100.0f, 0.0f, 200.0f);
}

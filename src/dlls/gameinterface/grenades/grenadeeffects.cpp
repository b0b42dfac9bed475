/*
 * Loads the sprites grenade effects draw with and turns a trace's surface into a one-character
 * material code. The model indices stay 0 until PrecacheGrenadeEffects has run, so it must come
 * before any effect that uses them.
 */
#include "dlls/gameinterface/grenades/grenadeeffects.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/utileffects.h"
#include "interfaces/iqphysicssurfaceprops.h"

int g_sModelIndexFireball = 0;
int g_sModelIndexWExplosion = 0;

namespace
{
constexpr const char *FIREBALL_SPRITE = "sprites/zerogxplode.qmt";
constexpr const char *UNDERWATER_EXPLOSION_SPRITE = "sprites/WXplo1.qmt";
constexpr const char *SMOKE_SPRITE = "sprites/steam1.qmt";
} // namespace

void PrecacheGrenadeEffects()
{
	g_sModelIndexFireball = CBaseEntity::PrecacheModel(FIREBALL_SPRITE);
	g_sModelIndexWExplosion = CBaseEntity::PrecacheModel(UNDERWATER_EXPLOSION_SPRITE);
	g_sModelIndexSmoke = CBaseEntity::PrecacheModel(SMOKE_SPRITE);
}

// The game material of the surface the trace hit; concrete when the surface
// table does not know it.
unsigned char SurfaceGameMaterial(const traceresult_t &trace)
{
	const surfaceprops_t *pSurface =
		g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetSurfaceData(trace.m_nSurfaceProps) : nullptr;
	// Only the low byte is kept, because the material is reported as a single character: 0x143
	// would become 0x43, which is 'C'.
	return pSurface ? static_cast<unsigned char>(pSurface->m_nGameMaterial & 0xFF) : MATERIAL_CONCRETE;
}

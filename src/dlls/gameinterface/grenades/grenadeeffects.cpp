#include "dlls/gameinterface/grenades/grenadeeffects.h"

#include "dlls/effects/decalemitter.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/utileffects.h"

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
	DecalSystem()->AddDecal("Scorch");
}

// The surface-property service knows densities, friction and elasticity but
// no game materials yet: every surface reports concrete until it does.
unsigned char SurfaceGameMaterial(const traceresult_t &)
{
	return MATERIAL_CONCRETE;
}

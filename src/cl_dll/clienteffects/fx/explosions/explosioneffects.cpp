// The named explosion effects, "Explosion", "WaterSurfaceExplosion" and
// "HelicopterMegaBomb", and the materials the blasts draw with.
#include "cl_dll/clienteffects/fx/explosions/baseexplosioneffect.h"
#include "cl_dll/clienteffects/fx/explosions/megabombexplosioneffect.h"
#include "cl_dll/clienteffects/fx/explosions/waterexplosioneffect.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

namespace
{
void ExplosionCallback(const CEffectData &data)
{
	// Hands the shared blast object what it needs from the data: the magnitude becomes the probe
	// reach, and a scale of 0 leaves the fireball out.
	GetBaseExplosionEffect().Create(data.m_vOrigin, data.m_flMagnitude, data.m_flScale, data.m_fFlags);
}

void WaterSurfaceExplosionCallback(const CEffectData &data)
{
	GetWaterExplosionEffect().Create(data.m_vOrigin, data.m_flMagnitude, data.m_flScale, data.m_fFlags);
}

void HelicopterMegaBombCallback(const CEffectData &data)
{
	// A local object is enough, since the emitters it makes live on in the particle manager after
	// it goes out of scope.
	C_MegaBombExplosionEffect effect;
	// Only the origin comes from the data. The scale is fixed at 1, since 0 would skip the
	// fireball, and flags of 0 switch no step off.
	effect.Create(data.m_vOrigin, 1.0f, 1.0f, 0);
}

// Static initialisation builds these records, tying each name to its callback.
const CClientEffectRecord s_ExplosionEffect("Explosion", ExplosionCallback);
const CClientEffectRecord s_WaterSurfaceExplosionEffect("WaterSurfaceExplosion", WaterSurfaceExplosionCallback);
const CClientEffectRecord s_HelicopterMegaBombEffect("HelicopterMegaBomb", HelicopterMegaBombCallback);

CClientEffectMaterials s_PrecacheEffectExplosion{"effects/fire_cloud1",
												 "effects/fire_cloud2",
												 "effects/fire_embers1",
												 "effects/fire_embers2",
												 "effects/fire_embers3",
												 "particle/particle_smokegrenade",
												 "particle/particle_smokegrenade1",
												 "effects/splash3",
												 "effects/splashwake1"};
} // namespace

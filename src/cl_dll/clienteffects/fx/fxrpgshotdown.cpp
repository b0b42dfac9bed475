// "RPGShotDown": a rocket shot down in flight cracks for the local player and
// leaves a short flash where it was.
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/view/explosionoverlay.h"
#include "game_shared/effectdata.h"

namespace
{
constexpr const char *ROCKET_SHOT_DOWN_SOUND = "Missile.ShotDown";

void RPGShotDownCallback(const CEffectData &data)
{
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, 0, ROCKET_SHOT_DOWN_SOUND, &data.m_vOrigin, 0.0f);
	ActivateExplosionFlash(data.m_vOrigin, 0.01f, 0.005f);
}

const CClientEffectRecord s_RPGShotDownEffect("RPGShotDown", RPGShotDownCallback);
} // namespace

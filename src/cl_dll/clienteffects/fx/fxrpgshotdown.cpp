// "RPGShotDown": a rocket shot down in flight cracks for the local player and
// leaves a short flash where it was.
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/view/explosionoverlay.h"
#include "game_shared/effectdata.h"

#include <new>

namespace
{
constexpr const char *ROCKET_SHOT_DOWN_SOUND = "Missile.ShotDown";

void RPGShotDownCallback(const CEffectData &data)
{
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, 0, ROCKET_SHOT_DOWN_SOUND, &data.m_vOrigin, 0.0f);
	auto *pFlash = new (std::nothrow) CExplosionOverlay;
	if (!pFlash)
		return;
	pFlash->m_vecPos = data.m_vOrigin;
	pFlash->m_nSpriteCount = 1;
	pFlash->m_vecBaseColours[0] = Vector(1.0f, 0.9f, 0.7f);
	pFlash->m_Sprites[0].m_flHorzSize = 0.01f;
	pFlash->m_Sprites[0].m_flVertSize = 0.005f;
	pFlash->Activate();
}

const CClientEffectRecord s_RPGShotDownEffect("RPGShotDown", RPGShotDownCallback);
} // namespace

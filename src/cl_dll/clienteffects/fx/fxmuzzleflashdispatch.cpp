// The named effect "MuzzleFlash": a flash at a place, or at an entity's
// attachment, played through the pool's MuzzleFlashAtOrigin. Bit 0x80 of the
// flags asks for the first-person flash; the other bits are the type.
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "game_shared/effectdata.h"

namespace
{
constexpr int MUZZLE_FLASH_FIRST_PERSON = 0x80;

void MuzzleFlashCallback(const CEffectData &data)
{
	Vector origin = data.m_vOrigin;
	QAngle angles = data.m_vAngles;
	if (data.m_nEntIndex != 0)
	{
		C_BaseEntity *pEntity = data.m_nEntIndex > 0 ? ClientEntityList().GetBaseEntity(data.m_nEntIndex) : nullptr;
		if (!pEntity)
			return;
		if (data.m_nAttachmentIndex != 0)
		{
			pEntity->GetAttachment(data.m_nAttachmentIndex, origin, angles);
		}
		else
		{
			origin = pEntity->GetAbsOrigin();
			angles = pEntity->GetAbsAngles();
		}
	}
	if (!g_pTempEnts)
		return;
	g_pTempEnts->MuzzleFlashAtOrigin(origin, angles, data.m_fFlags & ~MUZZLE_FLASH_FIRST_PERSON, data.m_nEntIndex,
									 (data.m_fFlags & MUZZLE_FLASH_FIRST_PERSON) != 0);
}

const CClientEffectRecord s_MuzzleFlashEffect("MuzzleFlash", MuzzleFlashCallback);
} // namespace

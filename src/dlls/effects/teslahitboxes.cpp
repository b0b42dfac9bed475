/*
 * Packs an entity's index, absolute origin and two caller-given numbers into one record and
 * dispatches it; the entity must not be null.
 */
#include "dlls/effects/teslahitboxes.h"

#include "dlls/entities/base/baseentity.h"
#include "game_shared/effectdata.h"
#include "game_shared/effectdispatch.h"

void DispatchTeslaHitboxes(CBaseEntity *pEntity, float magnitude, float scale)
{
	CEffectData data;
	data.m_nEntIndex = pEntity->entindex();
	data.m_vOrigin = pEntity->GetAbsOrigin();
	data.m_flMagnitude = magnitude;
	data.m_flScale = scale;
	DispatchEffect("TeslaHitboxes", data);
}

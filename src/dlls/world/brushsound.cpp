/*
 * Starts and stops the sounds of brush entities, taking the name as a string_t and the rest from a
 * BrushSound_t.
 */
#include "dlls/world/brushsound.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"

void EmitBrushSound(CBaseEntity *pEntity, string_t sound, const BrushSound_t &how)
{
	if (!pEntity || !HasText(sound))
		return;
	CPASAttenuationFilter filter(pEntity, how.m_flAttenuation);
	// Reliable delivery keeps the message from being lost on the way to a client.
	if (how.m_bReliable)
		filter.MakeReliable();
	EmitSoundParams params;
	params.m_pSoundName = STRING(sound);
	params.m_nChannel = how.m_nChannel;
	params.m_flVolume = how.m_flVolume;
	params.m_SoundLevel = how.m_nSoundLevel;
	params.m_nPitch = how.m_nPitch;
	params.m_nFlags = how.m_nFlags;
	CBaseEntity::EmitSound(filter, pEntity->entindex(), params);
}

void StopBrushSound(CBaseEntity *pEntity, string_t sound, int channel)
{
	if (!pEntity || !HasText(sound))
		return;
	// Entity, channel and name pick out the sound, so pass the channel it was started on.
	CBaseEntity::StopSound(pEntity->entindex(), channel, STRING(sound));
}

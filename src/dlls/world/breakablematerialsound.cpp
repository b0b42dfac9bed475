/*
 * Maps a breakable material to a sound-script entry and plays that entry at an entity. The script
 * supplies the channel and the sound level, the caller the volume. The same sound level picks the
 * listeners, so those who are sent the sound match how far it carries.
 */
#include "dlls/world/breakablematerialsound.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/simple/world.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqsoundemitter.h"

const char *BreakableDebrisSoundName(int material)
{
	switch (material)
	{
	case MATERIAL_GLASS:
	case MATERIAL_UNBREAKABLEGLASS:
		return "Breakable.MatGlass";
	case MATERIAL_WOOD:
		return "Breakable.MatWood";
	case MATERIAL_METAL:
		return "Breakable.MatMetal";
	case MATERIAL_FLESH:
	case MATERIAL_WEB:
		return "Breakable.MatFlesh";
	case MATERIAL_CINDERBLOCK:
	case MATERIAL_ROCKS:
		return "Breakable.MatConcrete";
	case MATERIAL_COMPUTER:
		return "Breakable.Computer";
	// Ceiling tile, MATERIAL_NONE and unknown numbers end here, and null tells the caller to stay
	// silent.
	default:
		return nullptr;
	}
}

void PlayBreakableDebrisSound(int entityIndex, int material, float volume)
{
	const char *pszSound = BreakableDebrisSoundName(material);
	SoundScriptParameters_t script;
	if (!pszSound || !CBaseEntity::GetParametersForSound(pszSound, script))
		return;
	CBaseEntity *pEntity = EntityFromEdictIndex(entityIndex);
	// The world stands in for a missing entity; before a world exists, nothing is played.
	if (!pEntity)
		pEntity = GetWorldEntity();
	if (!pEntity)
		return;
	CPASAttenuationFilter filter(pEntity, script.m_SoundLevel);
	EmitSoundParams params;
	params.m_pSoundName = pszSound;
	params.m_nChannel = script.m_nChannel;
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_flVolume = volume;
	params.m_nFlags = SND_CHANGE_VOL;
	CBaseEntity::EmitSound(filter, pEntity->entindex(), params);
}

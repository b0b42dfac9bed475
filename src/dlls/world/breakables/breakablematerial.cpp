#include "dlls/world/breakables/breakablematerial.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/simple/world.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqsoundemitter.h"

namespace
{
constexpr const char *BREAKABLE_DEBRIS_SOUNDS[BREAKMAT_COUNT] = {
	"Breakable.MatGlass",	 "Breakable.MatWood",	  "Breakable.MatMetal", "Breakable.MatFlesh",
	"Breakable.MatConcrete", nullptr,				  "Breakable.Computer", "Breakable.MatGlass",
	"Breakable.MatConcrete", "Breakable.MatFlesh", nullptr,
};
} // namespace

const char *BreakableDebrisSoundName(int material)
{
	if (material < 0 || material >= BREAKMAT_COUNT)
		return nullptr;
	return BREAKABLE_DEBRIS_SOUNDS[material];
}

void PlayBreakableDebrisSound(int entityIndex, int material, float volume)
{
	const char *pszSound = BreakableDebrisSoundName(material);
	SoundScriptParameters_t script;
	if (!pszSound || !CBaseEntity::GetParametersForSound(pszSound, script))
		return;
	CBaseEntity *pEntity = EntityFromEdictIndex(entityIndex);
	if (!pEntity)
		pEntity = GetWorldEntity();
	CPASAttenuationFilter filter(pEntity, script.m_SoundLevel);
	EmitSoundParams params;
	params.m_pSoundName = pszSound;
	params.m_nChannel = script.m_nChannel;
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_flVolume = volume;
	params.m_nFlags = SND_CHANGE_VOL;
	CBaseEntity::EmitSound(filter, pEntity ? pEntity->entindex() : 0, params);
}

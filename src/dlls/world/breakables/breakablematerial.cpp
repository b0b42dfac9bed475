/*
 * Answers what a breakable material sounds and breaks like, and plays those sounds. One constant
 * table holds a row for each material, and the five lookups reach it through MaterialInfo, which
 * turns a bad number into null or zero flags. The two players need the sound's script entry first,
 * because the channel and sound level they emit with come from it. PlayBreakableDebrisSound finds
 * its own sound from the material, while PlayBreakableSound is handed one by its caller.
 */
#include "dlls/world/breakables/breakablematerial.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/simple/world.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqsoundemitter.h"

namespace
{
// A null name means the material has no such sound or debris set, and the lookups pass that null
// on, so callers must test for it.
struct BreakableMaterialInfo_t
{
	const char *m_pszDebrisSound;
	const char *m_pszHitSound;
	const char *m_pszBreakSound;
	int m_nBreakFlags;
	const char *m_pszDebrisSet;
};

// Rows are found by position, so their order must follow BreakableMaterial_t exactly. Material 5,
// for example, reads the sixth row: a break sound, no flags, and null for the rest. A row left out
// at the end would be filled with nulls and zero.
constexpr BreakableMaterialInfo_t BREAKABLE_MATERIALS[BREAKMAT_COUNT] = {
	{"Breakable.MatGlass", "Breakable.MatGlass", "Breakable.Glass", 0x01, "GlassChunks"},
	{"Breakable.MatWood", "Breakable.MatWood", "Breakable.Crate", 0x08, "WoodChunks"},
	{"Breakable.MatMetal", "Breakable.MatMetal", "Breakable.Metal", 0x02, "MetalChunks"},
	{"Breakable.MatFlesh", nullptr, "Breakable.Flesh", 0x04, nullptr},
	{"Breakable.MatConcrete", "Breakable.MatConcrete", "Breakable.Concrete", 0x40, "ConcreteChunks"},
	{nullptr, nullptr, "Breakable.Ceiling", 0x00, nullptr},
	{"Breakable.Computer", "Breakable.Computer", "Breakable.Computer", 0x02, nullptr},
	{"Breakable.MatGlass", "Breakable.MatGlass", nullptr, 0x00, "GlassChunks"},
	{"Breakable.MatConcrete", "Breakable.MatConcrete", "Breakable.Concrete", 0x40, "ConcreteChunks"},
	{"Breakable.MatFlesh", nullptr, "Breakable.Flesh", 0x04, nullptr},
	{nullptr, nullptr, nullptr, 0x00, nullptr},
};

// Distance falls off a little slower than the scripts' own levels would give.
constexpr float BREAKABLE_SOUND_ATTENUATION = 0.8f;

// Both ends are checked because the number indexes the table directly; BREAKMAT_COUNT itself is
// already out of range.
const BreakableMaterialInfo_t *MaterialInfo(int material)
{
	if (material < 0 || material >= BREAKMAT_COUNT)
		return nullptr;
	return &BREAKABLE_MATERIALS[material];
}
} // namespace

const char *BreakableDebrisSoundName(int material)
{
	const BreakableMaterialInfo_t *pInfo = MaterialInfo(material);
	return pInfo ? pInfo->m_pszDebrisSound : nullptr;
}

const char *BreakableHitSoundName(int material)
{
	const BreakableMaterialInfo_t *pInfo = MaterialInfo(material);
	return pInfo ? pInfo->m_pszHitSound : nullptr;
}

const char *BreakableBreakSoundName(int material)
{
	const BreakableMaterialInfo_t *pInfo = MaterialInfo(material);
	return pInfo ? pInfo->m_pszBreakSound : nullptr;
}

int BreakableBreakFlags(int material)
{
	const BreakableMaterialInfo_t *pInfo = MaterialInfo(material);
	return pInfo ? pInfo->m_nBreakFlags : 0;
}

const char *BreakableDebrisSetName(int material)
{
	const BreakableMaterialInfo_t *pInfo = MaterialInfo(material);
	return pInfo ? pInfo->m_pszDebrisSet : nullptr;
}

void PlayBreakableDebrisSound(int entityIndex, int material, float volume)
{
	const char *pszSound = BreakableDebrisSoundName(material);
	SoundScriptParameters_t script;
	if (!pszSound || !CBaseEntity::GetParametersForSound(pszSound, script))
		return;
	// The world stands in for an index without an entity, and entity index 0 is used should there
	// be no world either.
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

void PlayBreakableSound(CBaseEntity *pEntity, const char *pszSound, float volume, int pitch)
{
	SoundScriptParameters_t script;
	if (!pEntity || !pszSound || !CBaseEntity::GetParametersForSound(pszSound, script))
		return;
	// The fixed attenuation decides who receives the sound; the script's own level is still sent
	// in the parameters.
	CPASAttenuationFilter filter(pEntity, BREAKABLE_SOUND_ATTENUATION);
	EmitSoundParams params;
	params.m_pSoundName = pszSound;
	params.m_nChannel = script.m_nChannel;
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_flVolume = volume;
	params.m_nPitch = pitch;
	params.m_nFlags = SND_CHANGE_VOL | SND_CHANGE_PITCH;
	CBaseEntity::EmitSound(filter, pEntity->entindex(), params);
}

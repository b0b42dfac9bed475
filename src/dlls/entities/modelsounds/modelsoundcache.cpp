/*
 * Remembers which script sounds each studio model's animation events use, so that they can be
 * precached without reading the events each time. Init loads the stored lists;
 * ModelSoundsCache_PrecacheSounds then asks the cache for a model's element, which is rebuilt from
 * the events if the file's time stamp differs. Sounds are held as emitter indices in memory but
 * saved as names, and Shutdown writes a changed cache back.
 */
#include "dlls/entities/modelsounds/modelsoundcache.h"

#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/modelsounds/cachebytes.h"
#include "dlls/entities/modelsounds/modelevents.h"
#include "interfaces/ienginesoundserver.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqsoundemitter.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

IQSoundEmitter *g_pSoundEmitter = nullptr;

namespace
{
// The longest sound name a cache entry may hold, with its terminator.
constexpr size_t MAX_SOUND_NAME = 512;

// The cache keeps this as a function pointer and calls it in Init, so the emitter need only be set
// by then, not when the global cache is constructed.
unsigned int SoundScriptsChecksum()
{
	return g_pSoundEmitter ? g_pSoundEmitter->GetSoundScriptsChecksum() : 0;
}

CUtlCachedFileData<CModelSoundCache> g_ModelSoundsCache(CachedFileConfig_t{
	MODEL_SOUNDS_CACHE_FILE, MODEL_SOUNDS_CACHE_VERSION, SoundScriptsChecksum, CACHED_FILE_CHECK_TIME, false, false,
	false});

const modeldata_t *StudioModel(const char *pszModelName)
{
	if (!g_pModelInfo)
		return nullptr;
	const modeldata_t *pModel = g_pModelInfo->GetModel(g_pModelInfo->GetModelIndex(pszModelName));
	// Models of other kinds count as not found, so callers need only test for null.
	return pModel && g_pModelInfo->GetModelType(pModel) == MODELKIND_STUDIO ? pModel : nullptr;
}
} // namespace

void CModelSoundCache::Save(CCacheWriter &writer) const
{
	// The count is stored in 16 bits, so a longer list is cut: 70000 sounds would save the first
	// 65535.
	const int count = std::min(m_Sounds.Count(), static_cast<int>(std::numeric_limits<uint16_t>::max()));
	writer.WriteUInt16(static_cast<uint16_t>(count));
	for (int i = 0; i < count; ++i)
	{
		const char *pszName = g_pSoundEmitter ? g_pSoundEmitter->GetSoundName(m_Sounds[i]) : nullptr;
		// An index without a name still writes a terminator, which keeps the number of texts equal
		// to the count.
		writer.WriteString(pszName ? pszName : "");
	}
}

bool CModelSoundCache::Restore(CCacheReader &reader)
{
	m_Sounds.RemoveAll();
	uint16_t count = 0;
	if (!reader.ReadUInt16(count))
		return false;
	for (int i = 0; i < count; ++i)
	{
		std::string_view name;
		if (!reader.ReadString(name))
			return false;
		// A name that is too long or unknown to the emitter is dropped, yet it has already been
		// read, so the next one starts in the right place.
		if (name.size() < MAX_SOUND_NAME && g_pSoundEmitter)
		{
			const int index = g_pSoundEmitter->GetSoundIndex(std::string(name).c_str());
			if (index >= 0)
				m_Sounds.AddToTail(index);
		}
	}
	// Leftover bytes refuse the element, and one refused element makes the cache discard the whole
	// repository.
	return reader.Remaining() == 0;
}

void CModelSoundCache::Rebuild(const char *pszModelName)
{
	m_Sounds.RemoveAll();
	// Precaching comes before the lookup because StudioModel finds the model through its index.
	if (g_pEngineServer)
		g_pEngineServer->PrecacheModel(pszModelName, true);
	const modeldata_t *pModel = StudioModel(pszModelName);
	// The list stays empty for a model that is not a studio model.
	if (!pModel)
		return;
	AddSounds(CollectModelEventSoundNames(pszModelName, GetModelSequenceEvents(pModel)));
}

void CModelSoundCache::AddSounds(const std::vector<std::string> &names)
{
	if (!g_pSoundEmitter)
		return;
	// Starting from the sounds already held, the set lets each index in once, in order of first
	// appearance: 7, 3, 7 adds 7 and 3.
	std::unordered_set<int> listed(m_Sounds.begin(), m_Sounds.end());
	for (const std::string &name : names)
	{
		const int index = g_pSoundEmitter->GetSoundIndex(name.c_str());
		if (index >= 0 && listed.insert(index).second)
			m_Sounds.AddToTail(index);
	}
}

CUtlCachedFileData<CModelSoundCache> &ModelSoundsCache()
{
	return g_ModelSoundsCache;
}

void ModelSoundsCache_Init()
{
	g_ModelSoundsCache.Init();
}

void ModelSoundsCache_Shutdown()
{
	g_ModelSoundsCache.Shutdown();
}

void ReloadModelSoundCache()
{
	// Shutdown must come first: it saves pending changes and clears the initialized flag, without
	// which Init would return at once.
	g_ModelSoundsCache.Shutdown();
	g_ModelSoundsCache.Init();
}

void ModelSoundsCache_PrecacheSounds(const char *pszModelName)
{
	if (!g_ModelSoundsCache.IsInitialized() || !StudioModel(pszModelName))
		return;
	// Get may call Rebuild here, which precaches the model and reads its events before the list is
	// returned.
	const CModelSoundCache *pSounds = g_ModelSoundsCache.Get(pszModelName);
	if (!pSounds || !g_pSoundEmitter)
		return;
	for (int index : pSounds->Sounds())
	{
		if (const char *pszName = g_pSoundEmitter->GetSoundName(index))
			CBaseEntity::PrecacheScriptSound(pszName);
	}
}

void CBaseEntity::PrecacheScriptSound(const char *pszSoundName)
{
	SoundEmitterSystem().PrecacheScriptSound(pszSoundName);
}

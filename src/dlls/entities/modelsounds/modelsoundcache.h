// The model sound cache: per studio model file, the sounds its animation events
// name, kept in "modelsounds.cache" so that precaching a model does not walk its
// sequences every time. Sounds are held as entries of the engine's sound emitter
// ("QSoundEmitter001"); the cache is discarded when the sound scripts change.
#pragma once

#include "dlls/entities/modelsounds/cachedfiledata.h"
#include "ostrum1/containers/utlvector.h"

#include <string>
#include <vector>

class CCacheReader;
class CCacheWriter;
class IQSoundEmitter;

// The engine's sound emitter, kept by the server's start-up; null before it.
extern IQSoundEmitter *g_pSoundEmitter;

class CModelSoundCache
{
public:
	// The 16-bit count, then each sound's name.
	void Save(CCacheWriter &writer) const;
	// Names the sound emitter knows become entries, others are dropped; false for
	// data that is not a complete list.
	bool Restore(CCacheReader &reader);
	// Precaches the model through the engine and lists the sounds of its events.
	void Rebuild(const char *pszModelName);

	// Adds the sound emitter's entries of the names; unknown and listed ones are left out.
	void AddSounds(const std::vector<std::string> &names);
	const CUtlVector<int> &Sounds() const { return m_Sounds; }

private:
	CUtlVector<int> m_Sounds;
};

constexpr const char *MODEL_SOUNDS_CACHE_FILE = "modelsounds.cache";
constexpr int32_t MODEL_SOUNDS_CACHE_VERSION = 2;

CUtlCachedFileData<CModelSoundCache> &ModelSoundsCache();

// Loads the cache; the server's start-up calls it.
void ModelSoundsCache_Init();
// Saves the cache when it changed and forgets it; the server's shutdown calls it.
void ModelSoundsCache_Shutdown();
// Saves the cache when it changed and loads it again: the sound scripts'
// reload calls it, since the cache depends on them.
void ReloadModelSoundCache();
// Precaches the sounds of a studio model's events (nothing before the cache is loaded).
void ModelSoundsCache_PrecacheSounds(const char *pszModelName);

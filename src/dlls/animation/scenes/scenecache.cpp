/*
 * Turns scene files into small cache entries holding a duration and a list of speech sounds, and
 * answers precache and duration requests from them. One repository object at namespace scope
 * serves the free functions, which look entries up by file name. An entry is filled either from
 * stored bytes or by parsing the scene text. Sounds are held as sound emitter indices in memory
 * but stored as names, so reading and writing both go through the emitter.
 */
#include "dlls/animation/scenes/scenecache.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/sceneprint.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "dlls/animation/scenes/scenetokenprocessor.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/modelsounds/cachebytes.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "interfaces/iqsoundemitter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace
{
// The longest sound name an entry may hold, with its terminator.
constexpr size_t SCENE_CACHE_MAX_SOUND_NAME = 512;
constexpr int SCENE_CACHE_CAPTION_TOKEN_BYTES = 64;

unsigned int SceneCacheSoundScriptsChecksum()
{
	return g_pSoundEmitter ? g_pSoundEmitter->GetSoundScriptsChecksum() : 0;
}

CSceneRepository g_SceneRepository;
} // namespace

void CSceneCache::WriteTo(CCacheWriter &writer) const
{
	writer.WriteFloat(m_flDuration);
	// The count is capped at 65535, the largest value its 16-bit field can hold, and the loop uses
	// the same capped number so that count and names agree.
	const int count = std::min(m_Sounds.Count(), static_cast<int>(std::numeric_limits<uint16_t>::max()));
	writer.WriteUInt16(static_cast<uint16_t>(count));
	for (int i = 0; i < count; ++i)
	{
		// An index with no name still writes an empty string, because the reader expects exactly
		// as many strings as the count announced.
		const char *pszName = g_pSoundEmitter ? g_pSoundEmitter->GetSoundName(m_Sounds[i]) : nullptr;
		writer.WriteString(pszName ? pszName : "");
	}
}

bool CSceneCache::ReadFrom(CCacheReader &reader)
{
	// Fields are read in the order WriteTo writes them. The list is emptied first, so reading into
	// a used entry does not append to its old sounds.
	m_Sounds.RemoveAll();
	uint16_t count = 0;
	if (!reader.ReadFloat(m_flDuration) || !reader.ReadUInt16(count))
		return false;
	for (int i = 0; i < count; ++i)
	{
		std::string_view name;
		if (!reader.ReadString(name))
			return false;
		// The name's bytes are already consumed here, so skipping it keeps the reader aligned with
		// the next one. A name of 511 characters passes, one of 512 is dropped.
		if (name.size() >= SCENE_CACHE_MAX_SOUND_NAME || !g_pSoundEmitter)
			continue;
		const int index = g_pSoundEmitter->GetSoundIndex(std::string(name).c_str());
		if (index >= 0)
			m_Sounds.AddToTail(index);
	}
	// Leftover bytes make the element fail, even when every field was read.
	return reader.Remaining() == 0;
}

void CSceneCache::RebuildFromFile(const char *pszFileName)
{
	// Both fields are reset before the file is looked for, so a missing scene leaves an empty
	// entry of length 0.
	m_Sounds.RemoveAll();
	m_flDuration = 0.0f;
	char *pszText = nullptr;
	if (!GetSceneData(pszFileName, pszText))
	{
		ReportMissingScene(pszFileName);
		return;
	}
	std::unique_ptr<char[]> text(pszText);
	CSceneTokenProcessor &tokenizer = GetSceneTokenProcessor();
	tokenizer.SetBuffer(text.get());
	// No event callback is given: the scene is only inspected here, not played.
	std::unique_ptr<ChoreoScene> pScene(ChoreoScene::LoadFromBuffer(pszFileName, nullptr, &tokenizer, ScenePrintText));
	// The tokenizer outlives this call, while the text is freed on return, so its pointer is taken
	// away.
	tokenizer.SetBuffer(nullptr);
	for (int i = 0; i < pScene->GetEventCount(); ++i)
	{
		const CChoreoEvent *pEvent = pScene->GetEvent(i);
		char szToken[SCENE_CACHE_CAPTION_TOKEN_BYTES];
		if (pEvent->GetType() != SPEAK || pEvent->GetCaptionType() != CC_MASTER ||
			!pEvent->GetCaptionTokenForPlayback(szToken, sizeof(szToken)))
			continue;
		const int index = g_pSoundEmitter ? g_pSoundEmitter->GetSoundIndex(szToken) : -1;
		if (index >= 0)
			m_Sounds.AddToTail(index);
	}
	m_flDuration = pScene->ComputeStopTime();
}

// The checksum is passed as a function, not as a value, because the repository object is
// constructed during static initialisation.
CSceneRepository::CSceneRepository()
	: m_Data(CachedFileConfig_t{SCENE_CACHE_FILE, SCENE_CACHE_VERSION, SceneCacheSoundScriptsChecksum,
								CACHED_FILE_CHECK_TIME, false, false, false, true})
{
}

void CSceneRepository::ReopenRepository()
{
	CloseRepository();
	OpenRepository();
}

CSceneRepository &SceneRepository()
{
	return g_SceneRepository;
}

void ReloadSceneCache()
{
	g_SceneRepository.ReopenRepository();
}

void PrecacheSceneFile(const char *pszFileName)
{
	// This test has to precede GetEntryData, which adds an entry for a new file and would make
	// HasEntry true.
	if (!g_SceneRepository.HasEntry(pszFileName) && !CBaseEntity::IsPrecacheAllowed())
		Warning("Late precache of %s\n", pszFileName ? pszFileName : "");
	const CSceneCache *pData = g_SceneRepository.GetEntryData(pszFileName);
	TouchSceneData(pszFileName);
	if (!pData || !g_pSoundEmitter)
		return;
	for (int index : pData->Sounds())
	{
		if (const char *pszName = g_pSoundEmitter->GetSoundName(index))
			CBaseEntity::PrecacheScriptSound(pszName);
	}
}

float GetSceneDuration(const char *pszFileName)
{
	const CSceneCache *pData = g_SceneRepository.GetEntryData(pszFileName);
	return pData ? pData->Duration() : 0.0f;
}

/*
 * Drives the running scenes: on each think the manager passes the frame time to every scene entity
 * in its list, and scenes join and leave that list through AddSceneEntity and RemoveSceneEntity.
 * It also holds the lines met during a restore until FlushQueuedSounds emits them. The free
 * functions at the end give other code access to it; GetSceneManager creates the entity on first
 * use. Scenes are held as handles, so a removed one reads as null and has to be skipped.
 */
#include "dlls/animation/scenes/scenemanager.h"

#include "dlls/ai/ai_disable.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/instancedsceneentity.h"
#include "dlls/animation/scenes/sceneentity.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "game_shared/soundchannels.h"

#include <algorithm>

namespace
{
// Lines further along than this are not worth starting.
constexpr float MAX_QUEUED_LINE_AGE = 10.0f;
constexpr float SPEECH_ATTENUATION = 0.8f;
constexpr float SCENE_MANAGER_THINK_INTERVAL = 0.001f;
// After a long frame the scenes advance by this much at most: a hitch of 0.5 seconds moves them
// 0.1.
constexpr float SCENE_MANAGER_MAX_FRAME_TIME = 0.1f;

// A handle, so once the manager entity is removed it reads as null and GetSceneManager makes a new
// one.
EHANDLE g_hSceneManager;

CSceneEntity *SceneAt(const std::vector<EHANDLE> &scenes, size_t index)
{
	return ToSceneEntity(scenes[index].Get());
}
} // namespace

ENTITY_FACTORY(scene_manager, CSceneManager);

DATADESC_BEGIN(CSceneManager)
	DATADESC_CUSTOM(m_ActiveScenes, (GetUtlVectorDataOps<std::vector<EHANDLE>, FIELD_EHANDLE>())),
DATADESC_END(CSceneManager)

CSceneManager::~CSceneManager()
{
	m_ActiveScenes.clear();
	m_QueuedSounds.clear();
}

void CSceneManager::Spawn()
{
	BaseClass::Spawn();
	SetNextThink(CurrentTime());
}

// The manager neither crosses levels nor is saved; GetSceneManager makes another when one is
// needed.
int CSceneManager::ObjectCaps()
{
	return (BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS) | FCAP_NOT_SAVED;
}

// Updates the scenes in list order while allowing an update to take scenes out of the list. Empty
// handles are only noted in the loop and erased after it, so the indices stay steady.
void CSceneManager::Think()
{
	SetNextThink(CurrentTime() + SCENE_MANAGER_THINK_INTERVAL);
	// Uses the time since the last think, not the think interval, so scenes keep pace with the
	// game clock.
	const float frameTime = std::min(CurrentTime() - GetLastThink(), SCENE_MANAGER_MAX_FRAME_TIME);
	if (AI_IsDisabled())
		return;
	bool bStale = false;
	// Taken before the loop, so a scene appended by an update does not lengthen this pass.
	size_t count = m_ActiveScenes.size();
	for (size_t i = 0; i < count; ++i)
	{
		CSceneEntity *pScene = SceneAt(m_ActiveScenes, i);
		if (!pScene)
		{
			bStale = true;
			continue;
		}
		pScene->UpdatePlayback(frameTime);
		if (m_ActiveScenes.size() < count)
		{
			// The scene left the list: the one that moved into its place runs next.
			count = m_ActiveScenes.size();
			// At index 0 the unsigned value wraps around, and the loop's increment brings it back
			// to 0.
			--i;
		}
	}
	if (!bStale)
		return;
	// Goes backwards, so an erase shifts only entries that were already checked.
	for (size_t i = m_ActiveScenes.size(); i-- > 0;)
	{
		if (!m_ActiveScenes[i].Get())
			m_ActiveScenes.erase(m_ActiveScenes.begin() + static_cast<std::ptrdiff_t>(i));
	}
}

// Returns the scene's place in the list. Adding a scene twice gives the existing place, so no
// scene is updated twice in a tick.
int CSceneManager::AddSceneEntity(CSceneEntity *pScene)
{
	EHANDLE hScene;
	hScene = pScene;
	for (size_t i = 0; i < m_ActiveScenes.size(); ++i)
	{
		if (m_ActiveScenes[i] == hScene)
			return static_cast<int>(i);
	}
	m_ActiveScenes.push_back(hScene);
	return static_cast<int>(m_ActiveScenes.size()) - 1;
}

// Closes the gap, which moves later scenes down by one; Think watches the list's size for this. A
// scene not in the list is ignored.
void CSceneManager::RemoveSceneEntity(CSceneEntity *pScene)
{
	EHANDLE hScene;
	hScene = pScene;
	auto it = std::find(m_ActiveScenes.begin(), m_ActiveScenes.end(), hScene);
	if (it != m_ActiveScenes.end())
		m_ActiveScenes.erase(it);
}

// The offset is how far into the line the scene already was, in seconds. FlushQueuedSounds uses it
// both to date the sound and to drop old lines.
void CSceneManager::QueueSceneSound(CBaseEntity *pActor, const char *pszSoundName, int soundLevel,
									float flTimeOffset)
{
	if (!pszSoundName)
		return;
	QueuedSceneSound &sound = m_QueuedSounds.emplace_back();
	sound.m_hActor = pActor;
	sound.m_SoundName = pszSoundName;
	sound.m_SoundLevel = soundLevel;
	sound.m_flTimeOffset = flTimeOffset;
}

void CSceneManager::FlushQueuedSounds()
{
	std::vector<QueuedSceneSound> queued;
	// The queue is emptied before anything is emitted, so each line plays once and a line queued
	// meanwhile waits for the next flush.
	queued.swap(m_QueuedSounds);
	for (const QueuedSceneSound &sound : queued)
	{
		CBaseEntity *pActor = sound.m_hActor.Get();
		// A line exactly 10 seconds along is still played; one beyond that, or whose actor is
		// gone, is dropped.
		if (!pActor || sound.m_flTimeOffset > MAX_QUEUED_LINE_AGE)
			continue;
		CPASAttenuationFilter filter(pActor, SPEECH_ATTENUATION);
		EmitSoundParams params;
		params.m_nChannel = CHAN_VOICE;
		params.m_pSoundName = sound.m_SoundName.c_str();
		params.m_flVolume = 1.0f;
		params.m_SoundLevel = sound.m_SoundLevel;
		params.m_nPitch = PITCH_NORM;
		// Backdated so the line picks up where it was: an offset of 2 gives a sound time 2 seconds
		// ago.
		params.m_flSoundTime = CurrentTime() - sound.m_flTimeOffset;
		// Captions are on here, unlike in BeginSpeak, which returns before its own caption when it
		// queues a line.
		params.m_bEmitCloseCaption = true;
		SoundEmitterSystem().EmitSound(filter, pActor->entindex(), params);
	}
}

void CSceneManager::StopActorScenes(CBaseEntity *pActor, bool bOnlyInstanced)
{
	// Works on a copy because canceling fires outputs that may add or remove scenes. A scene
	// deleted on the way reads as null in the copy and is skipped.
	const std::vector<EHANDLE> scenes = m_ActiveScenes;
	for (size_t i = 0; i < scenes.size(); ++i)
	{
		CSceneEntity *pScene = SceneAt(scenes, i);
		if (!pScene || (bOnlyInstanced && !dynamic_cast<CInstancedSceneEntity *>(pScene)))
			continue;
		if (pScene->InvolvesActor(pActor))
			pScene->CancelPlayback();
	}
}

// Scenes that are listed but not playing do not count. With bIgnoreInstanced, instanced scenes are
// passed over as well.
bool CSceneManager::IsActorInAnyScene(CBaseEntity *pActor, bool bIgnoreInstanced)
{
	for (size_t i = 0; i < m_ActiveScenes.size(); ++i)
	{
		CSceneEntity *pScene = SceneAt(m_ActiveScenes, i);
		if (!pScene || !pScene->IsPlayingBack() || (bIgnoreInstanced && dynamic_cast<CInstancedSceneEntity *>(pScene)))
			continue;
		if (pScene->InvolvesActor(pActor))
			return true;
	}
	return false;
}

// Same filter as IsActorInAnyScene, but the scene must also have speech left to play. That speech
// may belong to any of its actors, as HasUnplayedSpeech is not told which one is meant.
bool CSceneManager::IsActorInSceneWithSpeech(CBaseEntity *pActor, bool bIgnoreInstanced)
{
	for (size_t i = 0; i < m_ActiveScenes.size(); ++i)
	{
		CSceneEntity *pScene = SceneAt(m_ActiveScenes, i);
		if (!pScene || !pScene->IsPlayingBack() || (bIgnoreInstanced && dynamic_cast<CInstancedSceneEntity *>(pScene)))
			continue;
		if (pScene->InvolvesActor(pActor) && pScene->HasUnplayedSpeech())
			return true;
	}
	return false;
}

// Returns the one manager, creating and spawning it if needed. The result is null if the entity
// cannot be created, so callers test it.
CSceneManager *GetSceneManager()
{
	if (auto *pManager = dynamic_cast<CSceneManager *>(g_hSceneManager.Get()))
		return pManager;
	auto *pManager = dynamic_cast<CSceneManager *>(CreateEntityByName("scene_manager"));
	if (!pManager)
		return nullptr;
	// Stored before Spawn, so a call back into this function from there finds this manager and
	// does not make a second.
	g_hSceneManager = pManager;
	pManager->Spawn();
	return pManager;
}

void FlushQueuedSceneSounds(CBasePlayer *)
{
	// A manager not made yet holds no lines: a client entering makes none.
	if (auto *pManager = dynamic_cast<CSceneManager *>(g_hSceneManager.Get()))
		pManager->FlushQueuedSounds();
}

// Takes a handle, so a scene removed in the meantime is simply ignored.
void CancelSceneEntity(CBaseEntity *, const EHANDLE &hScene)
{
	if (CSceneEntity *pScene = ToSceneEntity(hScene.Get()))
		pScene->CancelPlayback();
}

void StopScenesForActor(CBaseEntity *pActor, bool bOnlyInstanced)
{
	if (CSceneManager *pManager = GetSceneManager())
		pManager->StopActorScenes(pActor, bOnlyInstanced);
}

// Without a manager there are no scenes to be in, so the answer is false.
bool IsActorInPlayingScene(CBaseEntity *pActor, bool bIgnoreInstanced)
{
	CSceneManager *pManager = GetSceneManager();
	return pManager && pManager->IsActorInAnyScene(pActor, bIgnoreInstanced);
}

bool IsActorInSceneWithPendingSpeech(CBaseEntity *pActor, bool bIgnoreInstanced)
{
	CSceneManager *pManager = GetSceneManager();
	return pManager && pManager->IsActorInSceneWithSpeech(pActor, bIgnoreInstanced);
}

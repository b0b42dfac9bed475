/*
 * Manages the life of a scene entity around its playback: loading, precaching, activation,
 * restoring and removal. Precache loads the scene from its file, while a generated scene is built
 * from an actor and a sound name in Activate or OnRestore. The entity owns the resulting scene
 * through m_pScene, and the scene reports its events back through m_EventCallback. Actors hold
 * references to the scene's events, so UnloadScene detaches them before the scene is deleted. Many
 * queries accept an entity without a scene and then answer with false or zero.
 */
#include "dlls/animation/scenes/sceneentity.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/animation/scenes/sceneprint.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "dlls/animation/scenes/scenetokenprocessor.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int SCENE_FILE_NAME_BYTES = 512;
constexpr float SCENE_DEFAULT_SPEECH_LATENCY = 0.1f;

// Both saved handle lists, the actors and the completion listeners, share these save and restore
// operations, since a vector needs more than a plain field type.
ISaveRestoreOps *SceneHandleListOps()
{
	return GetUtlVectorDataOps<std::vector<EHANDLE>, FIELD_EHANDLE>();
}
} // namespace

ENTITY_FACTORY(logic_choreographed_scene, CSceneEntity);
ENTITY_FACTORY(scripted_scene, CSceneEntity);

// The scene pointer is not in this table: after a restore the scene is loaded or generated again
// and then brought to the saved m_flCurrentTime. Keys count from 1 and array slots from 0, so
// "target1" fills m_iszTarget[0] and "OnTrigger8" belongs to m_OnTrigger[7].
DATADESC_BEGIN(CSceneEntity)
	DATADESC_KEY(m_iszSceneFile, FIELD_STRING, "SceneFile"),
	DATADESC_KEY(m_iszTarget[0], FIELD_STRING, "target1"),
	DATADESC_KEY(m_iszTarget[1], FIELD_STRING, "target2"),
	DATADESC_KEY(m_iszTarget[2], FIELD_STRING, "target3"),
	DATADESC_KEY(m_iszTarget[3], FIELD_STRING, "target4"),
	DATADESC_KEY(m_iszTarget[4], FIELD_STRING, "target5"),
	DATADESC_KEY(m_iszTarget[5], FIELD_STRING, "target6"),
	DATADESC_KEY(m_iszTarget[6], FIELD_STRING, "target7"),
	DATADESC_KEY(m_iszTarget[7], FIELD_STRING, "target8"),
	DATADESC_ARRAY(m_hTarget, FIELD_EHANDLE, SCENE_TARGET_COUNT),
	DATADESC_MEMBER(m_bIsPlayingBack, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bPaused, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flCurrentTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFrameTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_bAutomated, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nAutomatedAction, FIELD_INTEGER),
	DATADESC_MEMBER(m_flAutomationDelay, FIELD_FLOAT),
	DATADESC_MEMBER(m_flAutomationTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_bPausedViaInput, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bWaitingForActor, FIELD_BOOLEAN),
	DATADESC_CUSTOM(m_hActorList, SceneHandleListOps()),
	DATADESC_MEMBER(m_nInterruptCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_bInterrupted, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hInterruptScene, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bCompletedEarly, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bInterruptSceneFinished, FIELD_BOOLEAN),
	DATADESC_CUSTOM(m_hNotifySceneCompletion, SceneHandleListOps()),
	DATADESC_MEMBER(m_bGenerated, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iszSoundName, FIELD_STRING),
	DATADESC_MEMBER(m_hActor, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hActivator, FIELD_EHANDLE),
	DATADESC_KEY(m_BusyActor, FIELD_INTEGER, "busyactor"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Start", InputStartPlayback),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Pause", InputPausePlayback),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Resume", InputResumePlayback),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Cancel", InputCancelPlayback),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "InterjectResponse", InputInterjectResponse),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopWaitingForActor", InputStopWaitingForActor),
	DATADESC_OUTPUT(m_OnStart, "OnStart"),
	DATADESC_OUTPUT(m_OnCompletion, "OnCompletion"),
	DATADESC_OUTPUT(m_OnCanceled, "OnCanceled"),
	DATADESC_OUTPUT(m_OnTrigger[0], "OnTrigger1"),
	DATADESC_OUTPUT(m_OnTrigger[1], "OnTrigger2"),
	DATADESC_OUTPUT(m_OnTrigger[2], "OnTrigger3"),
	DATADESC_OUTPUT(m_OnTrigger[3], "OnTrigger4"),
	DATADESC_OUTPUT(m_OnTrigger[4], "OnTrigger5"),
	DATADESC_OUTPUT(m_OnTrigger[5], "OnTrigger6"),
	DATADESC_OUTPUT(m_OnTrigger[6], "OnTrigger7"),
	DATADESC_OUTPUT(m_OnTrigger[7], "OnTrigger8"),
DATADESC_END(CSceneEntity)

void CChoreoEventCallback::OnEventStart(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (m_pOwner)
		m_pOwner->HandleEventStart(currentTime, pScene, pEvent);
}

void CChoreoEventCallback::OnEventEnd(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (m_pOwner)
		m_pOwner->HandleEventEnd(currentTime, pScene, pEvent);
}

void CChoreoEventCallback::OnEventProcess(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (m_pOwner)
		m_pOwner->HandleEventProcess(currentTime, pScene, pEvent);
}

bool CChoreoEventCallback::IsEventComplete(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// Without an owner there is nobody to ask, so the event is reported as complete.
	return !m_pOwner || m_pOwner->HandleEventCheck(currentTime, pScene, pEvent);
}

CSceneEntity::CSceneEntity()
{
	// The owner is set in the constructor because LoadSceneFile hands this callback to each scene
	// it loads.
	m_EventCallback.SetOwner(this);
	// The variable is looked up once and its pointer kept; SpeechLatency reads the current value
	// through it on each call.
	m_pMixAheadVar = g_pCVar ? g_pCVar->FindVar("snd_mixahead") : nullptr;
}

CSceneEntity::~CSceneEntity()
{
	m_hActorList.clear();
	m_hNotifySceneCompletion.clear();
	// After UpdateOnRemove the pointer is already null and the delete does nothing. This covers an
	// entity destroyed without that call.
	delete m_pScene;
	m_pScene = nullptr;
}

float CSceneEntity::SpeechLatency() const
{
	return m_pMixAheadVar ? m_pMixAheadVar->GetFloat() : SCENE_DEFAULT_SPEECH_LATENCY;
}

const char *CSceneEntity::SceneFileName() const
{
	return STRING(m_iszSceneFile);
}

// Returns a scene the caller owns, or null when the file has no text. The top scene goes into
// m_pScene, and a subscene is handed to its event through SetSubScene.
ChoreoScene *CSceneEntity::LoadSceneFile(const char *pszFileName)
{
	// The name is adjusted in a local copy, so the pooled key string or the event's parameters
	// stay unchanged. A name longer than 511 characters is cut.
	char szName[SCENE_FILE_NAME_BYTES];
	Q_strncpy(szName, pszFileName ? pszFileName : "", sizeof(szName));
	Q_SetExtension(szName, ".qcd", sizeof(szName));
	// The game's file system takes forward slashes.
	Q_FixSlashes(szName, '/');

	char *pszText = nullptr;
	if (!GetSceneData(szName, pszText))
	{
		ReportMissingScene(szName);
		return nullptr;
	}
	CSceneTokenProcessor &tokenizer = GetSceneTokenProcessor();
	tokenizer.SetBuffer(pszText);
	ChoreoScene *pScene = ChoreoScene::LoadFromBuffer(szName, &m_EventCallback, &tokenizer, ScenePrintText);
	// The tokenizer is shared, so it must let go of the buffer before the text is deleted.
	tokenizer.SetBuffer(nullptr);
	delete[] pszText;
	return pScene;
}

void CSceneEntity::UnloadScene()
{
	if (m_pScene)
	{
		// Detaching comes before the delete: the actors' events belong to this scene, and
		// ActorByIndex needs m_pScene to find the actors.
		ClearActorEvents(m_pScene, false);
		for (int i = 0; i < m_pScene->GetActorCount(); ++i)
		{
			if (CBaseFlex *pActor = ActorByIndex(i))
				pActor->RemoveActiveScene(m_pScene);
		}
	}
	delete m_pScene;
	m_pScene = nullptr;
}

void CSceneEntity::LoadScene(const char *pszFileName)
{
	UnloadScene();
	m_pScene = LoadSceneFile(pszFileName);
}

void CSceneEntity::Spawn()
{
	Precache();
}

void CSceneEntity::Precache()
{
	// A generated scene has no file; Activate or OnRestore builds it instead.
	if (m_bGenerated)
		return;
	// Unloading first lets Precache run more than once without leaking the earlier scene.
	UnloadScene();
	m_pScene = LoadSceneFile(SceneFileName());
	if (m_pScene)
		PrecacheSceneSounds(m_pScene);
}

// Precaches the sound of each SPEAK event and loads the subscenes on the way, calling itself once
// for each subscene it loads.
void CSceneEntity::PrecacheSceneSounds(ChoreoScene *pScene)
{
	for (int i = 0; i < pScene->GetEventCount(); ++i)
	{
		CChoreoEvent *pEvent = pScene->GetEvent(i);
		if (pEvent->GetType() == SPEAK)
		{
			PrecacheScriptSound(pEvent->GetParameters());
			char szToken[CHOREO_CAPTION_TOKEN_SIZE];
			// A master line with slaves may be heard as one combined sound, which has its own
			// name, so that sound is precached besides the line's own.
			if (pEvent->GetCaptionType() == CC_MASTER && pEvent->GetSlaveCount() > 0 &&
				pEvent->GetCaptionTokenForPlayback(szToken, sizeof(szToken)))
				PrecacheScriptSound(szToken);
		}
		else if (pEvent->GetType() == SUBSCENE && !pScene->IsNestedScene() && !pEvent->GetSubScene())
		{
			ChoreoScene *pSubScene = LoadSceneFile(pEvent->GetParameters());
			if (!pSubScene)
				continue;
			// The scene is marked as nested before the recursive call, whose SUBSCENE events are
			// then skipped. Nesting thus stops at one level: if A plays B and B names A again, the
			// second A is not loaded and the recursion ends.
			pSubScene->SetNestedScene(true);
			// The event keeps the loaded subscene, so BeginSubScene need not read the file during
			// playback.
			pEvent->SetSubScene(pSubScene);
			PrecacheSceneSounds(pSubScene);
		}
	}
}

void CSceneEntity::ReloadSceneFile()
{
	// Playback is cancelled while the old scene still exists, since LoadScene deletes it.
	CancelPlayback();
	Msg("Reloading %s from disk\n", SceneFileName());
	LoadScene(SceneFileName());
}

void CSceneEntity::Activate()
{
	// SetGeneratedSound must have been called by now, because actor and sound name are read here.
	// A scene that already exists is kept.
	if (m_bGenerated && !m_pScene)
		m_pScene = GenerateSceneForSound(m_hActor.Get(), STRING(m_iszSoundName));
	BaseClass::Activate();
	if (CSceneManager *pManager = GetSceneManager())
		pManager->AddSceneEntity(this);
}

void CSceneEntity::UpdateOnRemove()
{
	// The actors are released before the base class handles the removal.
	UnloadScene();
	BaseClass::UpdateOnRemove();
	if (CSceneManager *pManager = GetSceneManager())
		pManager->RemoveSceneEntity(this);
}

void CSceneEntity::RefuseRestoredNaN(float &value, const char *pszField) const
{
	if (!std::isnan(value))
		return;
	DevWarning("%s: restored %s is no number; 0 taken\n", GetDebugName(), pszField);
	value = 0.0f;
}

void CSceneEntity::OnRestore()
{
	BaseClass::OnRestore();
	RefuseRestoredNaN(m_flCurrentTime, "scene time");
	RefuseRestoredNaN(m_flAutomationDelay, "automation delay");
	RefuseRestoredNaN(m_flAutomationTime, "automation time");
	// A generated scene has no file for the restore's precache to load: it is
	// built again here, so that the replay restarts its line like a file's.
	if (m_bGenerated && !m_pScene)
		m_pScene = GenerateSceneForSound(m_hActor.Get(), STRING(m_iszSoundName));
	if (!m_pScene || !m_bIsPlayingBack)
		return;
	for (int i = 0; i < m_pScene->GetActorCount(); ++i)
	{
		// Only NPC actors are registered with the scene again.
		CBaseFlex *pActor = ActorByIndex(i);
		if (pActor && pActor->IsNPC())
			pActor->AddActiveScene(m_pScene);
	}
	// The pause is lifted for the replay step and put back through PausePlayback at the end.
	const bool bWasPaused = m_bPaused;
	m_bPaused = false;
	constexpr float REPLAY_STEP = 0.001f;
	// The clock is set just short of the saved time and then stepped across it. With a saved time
	// of 5.0 it is set to 4.999 and advanced by 0.001, which makes the events running at that
	// moment start again on their actors.
	m_pScene->ResetPlayback(true, m_flCurrentTime - REPLAY_STEP, m_flCurrentTime);
	m_pScene->SetTime(m_flCurrentTime - REPLAY_STEP);
	ClearInterruptState();
	// The flag covers only this one step. While it is set, handlers for triggers, loops, sections
	// and interrupt windows do nothing, so a load does not repeat their effects.
	m_bReplayingRestore = true;
	UpdatePlayback(REPLAY_STEP);
	m_bReplayingRestore = false;
	if (bWasPaused)
		PausePlayback();
}

float CSceneEntity::GetSceneLength() const
{
	return m_pScene ? m_pScene->ComputeStopTime() : 0.0f;
}

bool CSceneEntity::HasUnplayedSpeech() const
{
	return m_pScene && m_pScene->HasPendingSpeech();
}

bool CSceneEntity::IsFlexAnimatingNow() const
{
	return m_pScene && m_pScene->HasFlexAnimationNow();
}

void CSceneEntity::SetBackground(bool bBackground)
{
	if (m_pScene)
		m_pScene->SetBackground(bBackground);
}

bool CSceneEntity::IsBackground() const
{
	return m_pScene && m_pScene->IsBackground();
}

bool CSceneEntity::InvolvesActor(CBaseEntity *pActor)
{
	// A null actor has to be refused here: ActorByIndex can return null for an actor it does not
	// find, and the comparison below would then match.
	if (!m_pScene || !pActor)
		return false;
	for (int i = 0; i < m_pScene->GetActorCount(); ++i)
	{
		if (ActorByIndex(i) == pActor)
			return true;
	}
	return false;
}

void CSceneEntity::SetGeneratedSound(CBaseEntity *pActor, const char *pszSound)
{
	m_bGenerated = true;
	// A null or empty sound name is stored as STRING_NONE.
	m_iszSoundName = pszSound && *pszSound ? AllocPooledString(pszSound) : STRING_NONE;
	m_hActor = pActor;
}

void CSceneEntity::AddCompletionListener(CSceneEntity *pScene)
{
	EHANDLE hScene;
	hScene = pScene;
	// A scene already in the list is not added again, so it appears at most once.
	for (const EHANDLE &hListener : m_hNotifySceneCompletion)
	{
		if (hListener == hScene)
			return;
	}
	m_hNotifySceneCompletion.push_back(hScene);
}

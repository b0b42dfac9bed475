// CSceneEntity ("logic_choreographed_scene", "scripted_scene"): plays one
// choreographed scene file on the level's characters. Level designers name
// the file and up to eight targets in its keys and drive it through inputs;
// it reports progress through outputs. The scene manager advances every scene
// entity once a server tick; the scene's clock calls the entity back for each
// event, and the entity hands the event to its actor, speaks lines with their
// captions, or pauses, loops, stops early and fires outputs.
#pragma once

#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/vector.h"

#include <string>
#include <utility>
#include <vector>

class CBaseFlex;
class CBasePlayer;
class ChoreoActor;
class ChoreoScene;
class CChoreoEvent;
class ConVar;
class CRecipientFilter;
struct inputparams_t;

class CSceneEntity;

// The scene clock's callbacks, passed on to the scene entity that owns it.
class CChoreoEventCallback : public IChoreoEventCallback
{
public:
	void SetOwner(CSceneEntity *pOwner) { m_pOwner = pOwner; }
	void OnEventStart(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	void OnEventEnd(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	void OnEventProcess(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	bool IsEventComplete(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent) override;

private:
	CSceneEntity *m_pOwner = nullptr;
};

// What ends an automated section pause.
enum SceneAutomatedAction
{
	SCENE_ACTION_NONE = 0,
	SCENE_ACTION_CANCEL = 1,
	SCENE_ACTION_RESUME = 2,
};

constexpr int SCENE_TARGET_COUNT = 8;

class CSceneEntity : public CLogicalEntity
{
public:
	CLASS_ALIASES(CSceneEntity, CLogicalEntity);
	DATADESC_DECLARE();

	CSceneEntity();
	~CSceneEntity() override;

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	void OnRestore() override;
	// Scenes never think on their own: the scene manager advances them.
	void Think() override {}
	void UpdateOnRemove() override;

	// The slots this class adds, in this order.
	virtual void FinishPlayback(bool bCanceled, bool bFireCompletion);
	virtual void UpdatePlayback(float frameTime);
	virtual void UpdatePausedPlayback();
	virtual void ClearInterruptState();
	virtual void PollInterruptEnd();
	virtual bool AcceptInterruption(CSceneEntity *pOther);
	virtual void OnInterruptingSceneDone(CSceneEntity *pOther);
	virtual void StartPlayback();
	virtual void PausePlayback();
	virtual void ResumePlayback();
	virtual void CancelPlayback();
	virtual void ReloadSceneFile();
	virtual void HandleEventStart(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void HandleEventEnd(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void HandleEventProcess(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual bool HandleEventCheck(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginExpression(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndExpression(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginFlexAnimation(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndFlexAnimation(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginGesture(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndGesture(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginLookAt(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndLookAt(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginMoveTo(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndMoveTo(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginSpeak(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent, int soundLevel);
	virtual void EndSpeak(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginFace(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndFace(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginSequence(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndSequence(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginSubScene(ChoreoScene *pScene, CBaseFlex *pActor, CChoreoEvent *pEvent);
	virtual void BeginInterrupt(ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndInterrupt(ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginGeneric(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndGeneric(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void BeginPermitResponses(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void EndPermitResponses(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void HandleLoop(ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual void PauseAtSection(ChoreoScene *pScene, const char *pszParameters);
	virtual void HandleStopPoint(ChoreoScene *pScene, CChoreoEvent *pEvent);
	virtual float GetPostSpeakDelay() { return 1.0f; }
	virtual CBaseFlex *FindFlexActor(const char *pszName);
	virtual CBaseFlex *ActorForChoreoActor(ChoreoActor *pActor);
	virtual CBaseFlex *ActorByIndex(int index);
	virtual CBaseEntity *FindTargetEntity(const char *pszName, CBaseEntity *pActor, bool bFlexOnly);

	// Inputs.
	void InputStartPlayback(inputparams_t &params);
	void InputPausePlayback(inputparams_t &params);
	void InputResumePlayback(inputparams_t &params);
	void InputCancelPlayback(inputparams_t &params);
	void InputInterjectResponse(inputparams_t &params);
	void InputStopWaitingForActor(inputparams_t &params);

	// Questions other code asks.
	bool IsPlayingBack() const { return m_bIsPlayingBack; }
	bool IsPaused() const { return m_bPaused; }
	bool HasScene() const { return m_pScene != nullptr; }
	ChoreoScene *GetScene() const { return m_pScene; }
	float GetSceneLength() const;
	bool HasUnplayedSpeech() const;
	bool IsFlexAnimatingNow() const;
	void SetBackground(bool bBackground);
	bool IsBackground() const;
	bool HasInterruptWindow() const { return m_nInterruptCount > 0; }
	bool InvolvesActor(CBaseEntity *pActor);
	void SetGeneratedSound(CBaseEntity *pActor, const char *pszSound);
	void AddCompletionListener(CSceneEntity *pScene);
	// The one-line scene of a generated scene's sound; none when its
	// duration is unknown.
	ChoreoScene *GenerateSceneForSound(CBaseEntity *pActor, const char *pszSound);

	// Seconds the engine mixes sound ahead: "snd_mixahead", 0.1 without it.
	float SpeechLatency() const;
	// The sound the player hears for the line; false when it hears none.
	bool ChooseSpeechSound(CChoreoEvent *pEvent, CBasePlayer *pPlayer, char *pszOut, int size) const;
	float CurrentSceneTime() const { return m_flCurrentTime; }

	string_t m_iszSceneFile = STRING_NONE;
	string_t m_iszTarget[SCENE_TARGET_COUNT] = {};
	EHANDLE m_hTarget[SCENE_TARGET_COUNT];
	bool m_bIsPlayingBack = false;
	bool m_bPaused = false;
	float m_flCurrentTime = 0.0f;
	float m_flFrameTime = 0.0f;
	bool m_bAutomated = false;
	int m_nAutomatedAction = SCENE_ACTION_NONE;
	float m_flAutomationDelay = 0.0f;
	float m_flAutomationTime = 0.0f;
	bool m_bPausedViaInput = false;
	bool m_bWaitingForActor = false;
	std::vector<EHANDLE> m_hActorList;
	// The actors found only in a subscene, kept so that their scene events end
	// with the scene's; not saved (a restore's replay finds them again).
	std::vector<EHANDLE> m_hSubSceneActors;
	ChoreoScene *m_pScene = nullptr;
	CChoreoEventCallback m_EventCallback;
	const ConVar *m_pMixAheadVar = nullptr;
	COutputNoValue m_OnStart;
	COutputNoValue m_OnCompletion;
	COutputNoValue m_OnCanceled;
	COutputNoValue m_OnTrigger[SCENE_TARGET_COUNT];
	int m_nInterruptCount = 0;
	bool m_bInterrupted = false;
	EHANDLE m_hInterruptScene;
	bool m_bCompletedEarly = false;
	bool m_bInterruptSceneFinished = false;
	std::vector<EHANDLE> m_hNotifySceneCompletion;
	bool m_bReplayingRestore = false;
	// A LOOP event jumped back during the current clock step; not saved.
	bool m_bLoopedInStep = false;
	// The time a subscene is advanced to in the current step; not saved.
	float m_flSubSceneTime = 0.0f;
	bool m_bGenerated = false;
	string_t m_iszSoundName = STRING_NONE;
	EHANDLE m_hActor;
	EHANDLE m_hActivator;
	int m_BusyActor = 0;

protected:
	ChoreoScene *LoadSceneFile(const char *pszFileName);
	void UnloadScene();
	void LoadScene(const char *pszFileName);
	void PrecacheSceneSounds(ChoreoScene *pScene);
	CBaseEntity *ResolveTargetName(const char *pszName, bool bFlexOnly);
	void ResetActivatorTargets();
	void ClearActorEvents(ChoreoScene *pScene, bool bCanceled);
	// Remembers an actor a subscene event is handed to.
	void KeepSubSceneActor(CBaseFlex *pActor);
	void ResetNonNpcActors();
	// The parent scene's time at which the subscene's event starts.
	float SubSceneStartTime(const ChoreoScene *pSubScene) const;
	void PrefetchSpeech();
	// One step of the scene clock to m_flCurrentTime, keeping a loop's jump
	// back, which the step's own end would otherwise overwrite.
	void AdvanceSceneClock();
	const char *SceneFileName() const;
	// A float restored as no number would hold the scene's clock or a pause
	// for good: 0 takes its place, with a developer warning naming the field.
	void RefuseRestoredNaN(float &value, const char *pszField) const;

private:
	void ResetNonNpcActorsTo(ChoreoScene *pScene);
	void CollectSpeech(ChoreoScene *pScene, float offset, std::vector<std::pair<float, std::string>> &names);
	void SendCaption(CBaseFlex *pActor, CChoreoEvent *pEvent, const CUtlVector<Vector> &origins,
					 CRecipientFilter &filter);
};

// The scene entity an entity is, or null.
inline CSceneEntity *ToSceneEntity(CBaseEntity *pEntity)
{
	return dynamic_cast<CSceneEntity *>(pEntity);
}

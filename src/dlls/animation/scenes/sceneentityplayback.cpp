// The scene entity's run: start, the clock step of each tick, pauses and their
// automation, resume, cancel, the end of a run and interruptions by other scenes.
#include "dlls/animation/scenes/sceneentity.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_expresser.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/sceneprint.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/animation/activity.h"

namespace
{
// Handles whose entity is gone, or is not a CBaseFlex, fail the cast and are skipped, so the lists
// may hold stale entries.
void RemoveSceneEventsOf(const std::vector<EHANDLE> &actors, ChoreoScene *pScene, bool bCanceled)
{
	for (const EHANDLE &hActor : actors)
	{
		if (CBaseFlex *pActor = dynamic_cast<CBaseFlex *>(hActor.Get()))
			pActor->RemoveAllSceneEvents(pScene, bCanceled);
	}
}
} // namespace

// Vets the NPC actors first, then resets the run's state. A return from the actor loop leaves
// m_bIsPlayingBack false, so the start can be tried again later.
void CSceneEntity::StartPlayback()
{
	if (!m_pScene || m_bIsPlayingBack)
		return;
	for (int i = 0; i < m_pScene->GetActorCount(); ++i)
	{
		CBaseFlex *pActor = ActorByIndex(i);
		CAI_BaseNPC *pNPC = ToAINPC(pActor);
		if (!pNPC)
			continue;
		// One NPC whose life state is not 0 stops the whole start, and no output is fired.
		if (pNPC->m_lifeState != 0)
			return;
		// With m_BusyActor at 1, a speaking NPC postpones the start. The flag makes UpdatePlayback
		// call StartPlayback again each tick until the speaker is done or InputStopWaitingForActor
		// clears it.
		if (m_BusyActor == 1 && pNPC->GetExpresser() && pNPC->GetExpresser()->IsSpeaking())
		{
			m_bWaitingForActor = true;
			return;
		}
		pNPC->AddActiveScene(m_pScene);
	}
	m_bWaitingForActor = false;
	m_bIsPlayingBack = true;
	m_bPaused = false;
	// Each run reports its own completion, even after a stop point of an earlier run.
	m_bCompletedEarly = false;
	m_flCurrentTime = 0.0f;
	// The scene's own clock goes back to 0 together with m_flCurrentTime. The two must agree
	// before the first AdvanceTo.
	m_pScene->ResetPlayback(true, 0.0f, 0.0f);
	ClearInterruptState();
	ClearActorEvents(m_pScene, false);
	// Fired after the flags and clocks are set, so whatever it triggers finds a scene that is
	// playing at time 0.
	m_OnStart.FireOutput(this, this);
	PrefetchSpeech();
}

// One tick: end a finished interruption, retry a postponed start, then either service the pause or
// step the clock. Only a scene that is playing and not paused moves forward.
void CSceneEntity::UpdatePlayback(float frameTime)
{
	// Comes first, so a scene whose interrupter is done resumes and advances within this same
	// tick.
	PollInterruptEnd();
	if (m_bWaitingForActor)
		StartPlayback();
	if (!m_pScene || !m_bIsPlayingBack)
		return;
	if (m_bPaused)
	{
		// UpdatePausedPlayback adds this value to its automation timer, so it must be stored
		// before the call.
		m_flFrameTime = frameTime;
		UpdatePausedPlayback();
		return;
	}
	m_flFrameTime = frameTime;
	m_pScene->SetSpeechLatency(SpeechLatency());
	// The scene advances to the time reached before this frame is added, so events at time 0 get
	// their step. With frames of 0.05 the first tick advances to 0 and the second to 0.05.
	AdvanceSceneClock();
	m_flCurrentTime += frameTime;
	// Tested again because the step may have left the entity without its scene.
	if (!m_pScene)
		return;
	if (!m_bPaused)
	{
		if (m_pScene->IsFinished())
		{
			FinishPlayback(false, true);
			ResetNonNpcActors();
		}
	}
	else
	{
		// The step itself paused the scene. Taking the scene's own time discards the frame just
		// added, so a resume goes on from where the scene stopped.
		m_flCurrentTime = m_pScene->GetTime();
	}
}

void CSceneEntity::AdvanceSceneClock()
{
	// Cleared before the step, so that after it the flag tells only of a loop met in this step.
	// The jump waits until AdvanceTo has returned and goes to m_flCurrentTime as the step left it.
	m_bLoopedInStep = false;
	m_pScene->AdvanceTo(m_flCurrentTime);
	if (m_bLoopedInStep && m_pScene)
		m_pScene->LoopToTime(m_flCurrentTime);
	m_bLoopedInStep = false;
}

// Ends a pause in one of two ways: the scene reports its pauses complete, or the automation delay
// runs out. A pause made by input or by an interruption is left alone here and needs its own
// resume.
void CSceneEntity::UpdatePausedPlayback()
{
	if (!m_pScene || m_bInterrupted || m_bPausedViaInput)
		return;
	bool bEnded = false;
	if (m_pScene->ArePausesComplete())
	{
		// Cancel is the one action honoured here; any other value, including none, resumes.
		if (m_nAutomatedAction == SCENE_ACTION_CANCEL)
			CancelPlayback();
		else
			ResumePlayback();
		bEnded = true;
	}
	else if (m_bAutomated)
	{
		// Each paused tick counts the time it took.
		m_flAutomationTime += m_flFrameTime;
		// A delay of 0 or less acts on the first paused tick. With a delay of 1.0, a timer at 0
		// and ticks of 0.25, the action comes on the fourth tick.
		if (m_flAutomationDelay <= 0.0f || m_flAutomationTime >= m_flAutomationDelay)
		{
			switch (m_nAutomatedAction)
			{
			case SCENE_ACTION_CANCEL:
				ScenePrint("%s : Automatically canceling playback\n", SceneFileName());
				CancelPlayback();
				break;
			case SCENE_ACTION_RESUME:
				ScenePrint("%s : Automatically resuming playback\n", SceneFileName());
				ResumePlayback();
				break;
			default:
				ScenePrint("%s : Unknown action %i, automatically resuming playback\n", SceneFileName(),
						   m_nAutomatedAction);
				ResumePlayback();
				break;
			}
			bEnded = true;
		}
	}
	if (!bEnded)
		return;
	// Automation serves one pause only, so its settings are cleared and a later pause does not
	// inherit them.
	m_bAutomated = false;
	m_nAutomatedAction = SCENE_ACTION_NONE;
	m_flAutomationTime = 0.0f;
	m_flAutomationDelay = 0.0f;
	m_bPausedViaInput = false;
}

// Only raises the flag. The clock stops because UpdatePlayback then takes its paused branch.
void CSceneEntity::PausePlayback()
{
	if (m_bIsPlayingBack && !m_bPaused)
		m_bPaused = true;
}

void CSceneEntity::ResumePlayback()
{
	if (!m_bIsPlayingBack || !m_bPaused)
		return;
	if (m_pScene)
		m_pScene->ResumeAfterPause();
	m_bPaused = false;
	m_bPausedViaInput = false;
}

// The flags drop before the output fires, so a cancel called again from it returns at once. A
// canceled run fires m_OnCanceled and never m_OnCompletion.
void CSceneEntity::CancelPlayback()
{
	if (!m_bIsPlayingBack)
		return;
	m_bIsPlayingBack = false;
	m_bPaused = false;
	m_OnCanceled.FireOutput(this, this);
	FinishPlayback(true, false);
}

// Shared end of a finished and a canceled run. It releases the scenes waiting on this one, rewinds
// the scene, then detaches it from its actors; m_pScene stays set, so the entity can be started
// again.
void CSceneEntity::FinishPlayback(bool bCanceled, bool bFireCompletion)
{
	if (!m_pScene)
		return;
	std::vector<EHANDLE> listeners;
	// The list is emptied before the calls, so each listener is told once and a listener added
	// meanwhile does not disturb the loop.
	listeners.swap(m_hNotifySceneCompletion);
	for (const EHANDLE &hListener : listeners)
	{
		if (CSceneEntity *pListener = ToSceneEntity(hListener.Get()))
			pListener->OnInterruptingSceneDone(this);
	}
	m_pScene->ResetPlayback(true, 0.0f, 0.0f);
	m_bIsPlayingBack = false;
	m_bPaused = false;
	m_flCurrentTime = 0.0f;
	ClearInterruptState();
	// m_bCompletedEarly suppresses a second completion in the same run; StartPlayback clears it.
	if (bFireCompletion && !m_bCompletedEarly)
		m_OnCompletion.FireOutput(this, this);
	ClearActorEvents(m_pScene, bCanceled);
	for (int i = 0; i < m_pScene->GetActorCount(); ++i)
	{
		if (CBaseFlex *pActor = ActorByIndex(i))
			pActor->RemoveActiveScene(m_pScene);
	}
}

// Covers the scene's own actors and those found for subscenes. It calls itself for each loaded
// subscene, and the nested flag stops it there, so it goes one level deep.
void CSceneEntity::ClearActorEvents(ChoreoScene *pScene, bool bCanceled)
{
	if (!pScene)
		return;
	RemoveSceneEventsOf(m_hActorList, pScene, bCanceled);
	RemoveSceneEventsOf(m_hSubSceneActors, pScene, bCanceled);
	if (pScene->IsNestedScene())
		return;
	for (int i = 0; i < pScene->GetEventCount(); ++i)
	{
		CChoreoEvent *pEvent = pScene->GetEvent(i);
		if (pEvent->GetType() == SUBSCENE && pEvent->GetSubScene())
			ClearActorEvents(pEvent->GetSubScene(), bCanceled);
	}
}

// Puts the actors that are not NPCs back into an idle sequence from its first frame; NPCs are left
// as they are.
void CSceneEntity::ResetNonNpcActorsTo(ChoreoScene *)
{
	for (const EHANDLE &hActor : m_hActorList)
	{
		CBaseFlex *pActor = dynamic_cast<CBaseFlex *>(hActor.Get());
		if (!pActor || pActor->IsNPC())
			continue;
		pActor->ResetSequence(pActor->SelectSequenceForActivity(ACT_IDLE));
		if (pActor->GetCycle() != 0.0f)
			pActor->SetCycle(0.0f);
	}
}

void CSceneEntity::ResetNonNpcActors()
{
	if (!m_pScene)
		return;
	ResetNonNpcActorsTo(m_pScene);
	if (m_pScene->IsNestedScene())
		return;
	for (int i = 0; i < m_pScene->GetEventCount(); ++i)
	{
		CChoreoEvent *pEvent = m_pScene->GetEvent(i);
		if (pEvent->GetType() == SUBSCENE && pEvent->GetSubScene())
			ResetNonNpcActorsTo(pEvent->GetSubScene());
	}
}

// With the count at 0, AcceptInterruption refuses until the count is raised again.
void CSceneEntity::ClearInterruptState()
{
	m_nInterruptCount = 0;
	m_bInterrupted = false;
	m_hInterruptScene = nullptr;
}

// Returns true only if this scene now waits for pOther. It takes one interruption at a time, and
// only while m_nInterruptCount is above 0.
bool CSceneEntity::AcceptInterruption(CSceneEntity *pOther)
{
	if (m_nInterruptCount <= 0 || m_bInterrupted || !pOther)
		return false;
	m_bInterrupted = true;
	m_hInterruptScene = pOther;
	// When pOther finishes or is canceled, its FinishPlayback calls OnInterruptingSceneDone here,
	// which leads to the resume.
	pOther->AddCompletionListener(this);
	PausePlayback();
	return true;
}

void CSceneEntity::PollInterruptEnd()
{
	if (!m_bInterrupted)
		return;
	// An interrupter that was removed leaves an empty handle, which ends the wait just as a
	// finished one does. Otherwise this scene would stay paused.
	if (m_hInterruptScene.Get() && !m_bInterruptSceneFinished)
		return;
	m_bInterrupted = false;
	m_hInterruptScene = nullptr;
	ResumePlayback();
}

void CSceneEntity::OnInterruptingSceneDone(CSceneEntity *)
{
	// The other entity still exists at this point, so its handle alone would not let
	// PollInterruptEnd go on.
	m_bInterruptSceneFinished = true;
	PollInterruptEnd();
}

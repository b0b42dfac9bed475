// The actor's list of running scene events: adding (with the per-type
// start), the per-think processing, stopping and removal, completion, the
// scenes the actor plays with their layer ranking, and the window in which
// the actor may answer with responses.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"

#include <algorithm>

// The share of every controller value a think keeps before the events add theirs.
constexpr float FLEX_SCENE_DECAY = 0.95f;

// The record is built locally and copied into the list only when the type's start succeeds, so a
// failed event leaves nothing to process or stop. What the start writes into it, such as a layer
// or flags, is carried along by the copy.
void CBaseFlex::AddSceneEvent(ChoreoScene *pScene, CChoreoEvent *pEvent, CBaseEntity *pTarget)
{
	if (!pScene || !pEvent)
	{
		Msg("CBaseFlex::AddSceneEvent:  scene or event was NULL!!!\n");
		return;
	}
	ChoreoActor *pActor = pEvent->GetActor();
	if (!pActor)
	{
		Msg("CBaseFlex::AddSceneEvent:  event->GetActor() was NULL!!!\n");
		return;
	}
	ActorSceneEvent info;
	info.m_pEvent = pEvent;
	info.m_pScene = pScene;
	info.m_hTarget = pTarget;
	if (StartSceneEvent(&info, pScene, pEvent, pActor, pTarget))
		m_ActiveEvents.push_back(info);
	else
		pScene->PrintMessage("CBaseFlex::AddSceneEvent:  event failed\n");
}

// Types without a case here, GENERIC among them, return false and so never enter the list of
// running events.
bool CBaseFlex::StartSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent,
								ChoreoActor *pActor, CBaseEntity *pTarget)
{
	switch (pEvent->GetType())
	{
	case EXPRESSION:
	case SPEAK:
		return true;
	case LOOKAT:
		pInfo->m_hTarget = pTarget;
		return true;
	case MOVETO:
		return StartMoveToEvent(pInfo, pScene, pEvent, pActor, pTarget);
	case GESTURE:
		return StartGestureEvent(pInfo, pScene, pEvent, pActor);
	case SEQUENCE:
		return StartSequenceEvent(pInfo, pScene, pEvent, pActor);
	case FACE:
		return StartFaceEvent(pInfo, pScene, pEvent, pActor, pTarget);
	case FLEXANIMATION:
		pInfo->InitWeight(this);
		return true;
	default:
		return false;
	}
}

// All controllers decay before any event runs, so a value that no event feeds fades out smoothly:
// 1 becomes 0.95, then 0.9025. Events then add to what is left.
void CBaseFlex::ProcessSceneEvents()
{
	for (int i = 0; i < FlexControllerCount(); ++i)
		SetFlexWeight(i, GetFlexWeight(i) * FLEX_SCENE_DECAY);
	// Processing may add or remove records: the size is read at every step.
	for (size_t i = 0; i < m_ActiveEvents.size(); ++i)
	{
		ActorSceneEvent &info = m_ActiveEvents[i];
		ActorSceneEvent *pInfo = &info;
		// The record is reached by index again after the call, because a change to the list may
		// have moved or removed what info refers to.
		if (ProcessSceneEvent(pInfo, info.m_pScene, info.m_pEvent) && i < m_ActiveEvents.size())
			m_ActiveEvents[i].m_bStarted = true;
	}
	// Cleared only after the whole list has run, so every event of this think can still see that
	// the layer ranking changed.
	m_bLayerPrioritiesDirty = false;
}

// A true result lets ProcessSceneEvents mark the record as started; a false one leaves the mark as
// it was, so an event that could not run yet still gets its first-time handling later.
bool CBaseFlex::ProcessSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (!pEvent)
		return false;
	switch (pEvent->GetType())
	{
	case EXPRESSION:
		return ProcessExpressionEvent(pInfo, pScene, pEvent);
	case LOOKAT:
		return ProcessLookAtEvent(pInfo, pScene, pEvent);
	case MOVETO:
		return ProcessMoveToEvent(pInfo, pScene, pEvent);
	case SPEAK:
		return true;
	case GESTURE:
		return ProcessGestureEvent(pInfo, pScene, pEvent);
	case SEQUENCE:
		return ProcessSequenceEvent(pInfo, pScene, pEvent);
	case FACE:
		return ProcessFaceEvent(pInfo, pScene, pEvent);
	case FLEXANIMATION:
		return ProcessFlexAnimationEvent(pInfo, pScene, pEvent);
	default:
		Msg("unknown type %d in ProcessSceneEvent()\n", static_cast<int>(pEvent->GetType()));
		return false;
	}
}

// bFastKill clears an animation layer at once, otherwise it is faded. bCanceled tells a broken-off
// event from one that ran to its end, which matters for moves, speech and gestures.
bool CBaseFlex::StopSceneEvent(ActorSceneEvent *pInfo, bool bFastKill, bool bCanceled)
{
	CChoreoEvent *pEvent = pInfo->m_pEvent;
	if (!pEvent)
		return false;
	switch (pEvent->GetType())
	{
	case MOVETO:
	{
		CAI_BaseNPC *pNPC = ToAINPC(this);
		// A move-to that ends normally with a distance of 0 lets the NPC walk on to its target; a
		// cancelled one, or one with a stopping distance, halts the route.
		if (pNPC && pNPC->IsMoving() && (bCanceled || pEvent->GetDistanceToTarget() > 0.0f))
			pNPC->GetNavigator()->StopMoving(true);
		return true;
	}
	case SPEAK:
		if (bCanceled)
			StopSound(pEvent->GetParameters());
		return true;
	case GESTURE:
		// A negative layer means the event holds none, so there is nothing to clear or fade.
		if (pInfo->m_iLayer >= 0)
		{
			if (bFastKill)
				ClearLayer(pInfo->m_iLayer);
			else
				FadeOutLayer(pInfo->m_iLayer, bCanceled ? 0.5f : 0.1f);
		}
		return true;
	case SEQUENCE:
		if (pInfo->m_iLayer >= 0)
		{
			if (bFastKill)
				ClearLayer(pInfo->m_iLayer);
			else
				FadeOutLayer(pInfo->m_iLayer, 0.3f);
		}
		return true;
	case EXPRESSION:
	case LOOKAT:
	case FACE:
	case FLEXANIMATION:
	case GENERIC:
		return true;
	default:
		return false;
	}
}

// Only a move-to can hold back completion; other types are complete whenever they are asked.
bool CBaseFlex::IsSceneEventComplete(ActorSceneEvent *pInfo, float currentTime, ChoreoScene *, CChoreoEvent *pEvent)
{
	if (pEvent && pEvent->GetType() == MOVETO)
		return IsMoveToEventComplete(pInfo, currentTime, pEvent);
	return true;
}

// Passes bCanceled as false, so speech plays on and a gesture gets the short 0.1 fade.
void CBaseFlex::RemoveSceneEvent(ChoreoScene *pScene, CChoreoEvent *pEvent, bool bFastKill)
{
	m_ActiveEvents.RemoveFirstStopped(
		pScene, pEvent, [&](ActorSceneEvent &info) { return StopSceneEvent(&info, bFastKill, false); });
}

// Without a scene, every record is dropped and StopSceneEvent is not called: layers, sounds and
// routes are left alone. With a scene, its events are stopped without a fast kill, so layers fade.
void CBaseFlex::RemoveAllSceneEvents(ChoreoScene *pScene, bool bCanceled)
{
	if (!pScene)
	{
		m_ActiveEvents.clear();
		return;
	}
	m_ActiveEvents.RemoveScene(pScene, [&](ActorSceneEvent &info) { StopSceneEvent(&info, false, bCanceled); });
}

// An event that is not in the list, for example one whose start failed, counts as complete.
bool CBaseFlex::CheckSceneEvent(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	ActorSceneEvent *pInfo = m_ActiveEvents.Find(pScene, pEvent);
	return !pInfo || IsSceneEventComplete(pInfo, currentTime, pScene, pEvent);
}

// A scene is listed once, but adding it again still marks the layer ranking as changed.
void CBaseFlex::AddActiveScene(ChoreoScene *pScene)
{
	if (std::find(m_ActiveChoreoScenes.begin(), m_ActiveChoreoScenes.end(), pScene) == m_ActiveChoreoScenes.end())
		m_ActiveChoreoScenes.push_back(pScene);
	m_bLayerPrioritiesDirty = true;
}

void CBaseFlex::RemoveActiveScene(ChoreoScene *pScene)
{
	auto it = std::find(m_ActiveChoreoScenes.begin(), m_ActiveChoreoScenes.end(), pScene);
	if (it != m_ActiveChoreoScenes.end())
		m_ActiveChoreoScenes.erase(it);
	m_bLayerPrioritiesDirty = true;
}

// Adds up the channels of the scenes listed before this one, so that scenes get separate ranges.
// With scenes of 3, 2 and 4 channels the offsets are 0, 3 and 5. A scene that is not listed gets
// the sum of all, here 9.
int CBaseFlex::GetScenePriorityOffset(ChoreoScene *pScene) const
{
	int offset = 0;
	for (ChoreoScene *pActive : m_ActiveChoreoScenes)
	{
		if (pActive == pScene)
			break;
		offset += pActive->GetChannelCount();
	}
	return offset;
}

// The whole response has to fit before the window closes: with the end at 20 and the time at 17, a
// duration of 3 is allowed and 4 is not. An end time of 0 keeps the window shut.
bool CBaseFlex::AllowsResponsesFor(float duration) const
{
	return m_flAllowResponsesEndTime > 0.0f && CurrentTime() + duration <= m_flAllowResponsesEndTime;
}

bool CBaseFlex::IsActorMoving()
{
	if (CAI_BaseNPC *pNPC = ToAINPC(this))
		return pNPC->IsMoving();
	return GetAbsVelocity() != Vector(0.0f, 0.0f, 0.0f);
}

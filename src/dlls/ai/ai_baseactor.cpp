/*
 * Handles an actor's gaze, speech notes and generic scene events. AddLookTargetEntity stores a
 * target and an end time, which GetLookTarget checks at each read, so a look lapses without a
 * timer. RunSceneThink processes scene events before it reads the target, so a target set by an
 * event moves the eyes in the same think.
 */
#include "dlls/ai/ai_baseactor.h"

#include "dlls/ai/ai_expresser.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/saverestore/ownedobjectsaveops.h"

DATADESC_BEGIN(CAI_BaseActor)
	DATADESC_MEMBER(m_hLookTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLookEndTime, FIELD_TIME),
	DATADESC_CUSTOM(m_pExpresser, OwnedObjectSaveOps<CAI_Expresser>()),
DATADESC_END(CAI_BaseActor)

CAI_BaseActor::CAI_BaseActor() : m_pExpresser(std::make_unique<CAI_Expresser>(this)) {}

CAI_BaseActor::~CAI_BaseActor() = default;

void CAI_BaseActor::NoteSpeaking(float duration, float delay)
{
	m_pExpresser->NoteSpeaking(duration, delay);
}

// A new request replaces the current target whatever its importance; importance and ramp are
// ignored.
void CAI_BaseActor::AddLookTargetEntity(CBaseEntity *pTarget, float, float duration, float)
{
	m_hLookTarget = pTarget;
	m_flLookEndTime = CurrentTime() + duration;
}

CBaseEntity *CAI_BaseActor::GetLookTarget() const
{
	// A 2 s look requested at time 10 still holds at exactly 12 and lapses after it.
	if (CurrentTime() > m_flLookEndTime)
		return nullptr;
	return m_hLookTarget.Get();
}

bool CAI_BaseActor::StartSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent,
									ChoreoActor *pActor, CBaseEntity *pTarget)
{
	if (pEvent->GetType() == GENERIC)
		return true;
	return BaseClass::StartSceneEvent(pInfo, pScene, pEvent, pActor, pTarget);
}

bool CAI_BaseActor::ProcessSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (pEvent && pEvent->GetType() == GENERIC)
		return true;
	return BaseClass::ProcessSceneEvent(pInfo, pScene, pEvent);
}

void CAI_BaseActor::RunSceneThink()
{
	ProcessSceneEvents();
	if (CBaseEntity *pTarget = GetLookTarget())
		SetViewTarget(pTarget->EyePosition());
}

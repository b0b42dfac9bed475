// The scene clock's callbacks on the scene entity: each event that starts, ends,
// runs or is polled is turned into work for its actor or for the scene itself.
#include "dlls/animation/scenes/sceneentity.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/flex/scenedebugtext.h"
#include "dlls/animation/scenes/sceneprint.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Used when the second parameter of a SPEAK event is empty, not a number or 0.
constexpr int SCENE_DEFAULT_SOUND_LEVEL = 80;
constexpr float SCENE_DEFAULT_MOVE_DURATION = 1.0f;
constexpr int SCENE_SECTION_TOKEN_BYTES = 1024;

// An event named "NULL", in any letter case, is switched off: its start and its end are both
// skipped, which keeps the two in balance.
bool IsNullEvent(const CChoreoEvent *pEvent)
{
	return Q_stricmp(pEvent->GetName(), "NULL") == 0;
}

const char *ActorName(const CChoreoEvent *pEvent)
{
	return pEvent->GetActor() ? pEvent->GetActor()->GetName() : "";
}

// The next blank-separated (or quoted) word of the text; null at its end.
const char *NextSectionToken(const char *pszText, char (&szToken)[SCENE_SECTION_TOKEN_BYTES])
{
	// Copies the word into szToken and returns the place to go on from. For "automate Cancel 2.5"
	// the first call gives "automate" and returns " Cancel 2.5". An empty pair of quotes gives an
	// empty word but not null, so callers must test the returned pointer to detect the end.
	szToken[0] = 0;
	// The cast keeps bytes above 127 from turning negative where char is signed, which would make
	// them count as blanks.
	while (pszText && *pszText && static_cast<unsigned char>(*pszText) <= ' ')
		++pszText;
	if (!pszText || !*pszText)
		return nullptr;
	size_t length = 0;
	if (*pszText == '"')
	{
		++pszText;
		while (*pszText && *pszText != '"' && length + 1 < sizeof(szToken))
			szToken[length++] = *pszText++;
		if (*pszText == '"')
			++pszText;
	}
	else
	{
		// One byte stays free for the terminator. A word longer than 1023 characters is split, and
		// its remainder comes back as the next word.
		while (*pszText && static_cast<unsigned char>(*pszText) > ' ' && length + 1 < sizeof(szToken))
			szToken[length++] = *pszText++;
	}
	szToken[length] = 0;
	return pszText;
}

// Shows the text to all players on one fixed channel for about three seconds, without fading. The
// x position of -1 centres it.
void ShowSceneDebugText(const char *pszText)
{
	HudTextParams params{};
	params.m_flX = -1.0f;
	params.m_flY = 0.65f;
	params.m_nEffect = 0;
	params.m_color1 = Color(255, 170, 0, 255);
	params.m_color2 = Color(255, 170, 0, 255);
	params.m_flFadeInTime = 0.0f;
	params.m_flFadeOutTime = 0.0f;
	params.m_flHoldTime = 3.1f;
	params.m_flFxTime = 0.0f;
	params.m_nChannel = 1;
	UTIL_HudMessageAll(params, pszText);
}
} // namespace

void CSceneEntity::HandleEventStart(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// This test precedes the actor lookup, so a switched-off event gives no warning about a
	// missing actor.
	if (IsNullEvent(pEvent))
	{
		ScenePrint("%s : %8.2f:  ignored %s\n", SceneFileName(), currentTime, pEvent->GetDescription());
		return;
	}
	// The pointer stays null for an event that names no actor. Scene-wide types such as SECTION,
	// LOOP and STOPPOINT still run then, while the types that work on an actor test for it. An
	// event whose named actor cannot be found is dropped altogether.
	CBaseFlex *pActor = nullptr;
	if (pEvent->GetActor())
	{
		pActor = ActorForChoreoActor(pEvent->GetActor());
		if (!pActor)
		{
			Warning("CSceneEntity %s unable to find actor named \"%s\"\n", STRING(GetEntityName()),
					ActorName(pEvent));
			return;
		}
	}
	ScenePrint("%s : %8.2f:  start %s\n", SceneFileName(), currentTime, pEvent->GetDescription());

	// The first parameter names the target. When nothing matches, the warning is printed and the
	// calling case skips its event.
	auto findTarget = [&]() -> CBaseEntity * {
		CBaseEntity *pTarget = FindTargetEntity(pEvent->GetParameters(), pActor, false);
		if (!pTarget)
			Warning("CSceneEntity %s unable to find actor named \"%s\"\n", STRING(GetEntityName()),
					pEvent->GetParameters());
		return pTarget;
	};

	switch (pEvent->GetType())
	{
	case SECTION:
		PauseAtSection(pScene, pEvent->GetParameters());
		break;
	case EXPRESSION:
		if (pActor)
			BeginExpression(pActor, pScene, pEvent);
		break;
	case LOOKAT:
		if (pActor)
		{
			if (CBaseEntity *pTarget = findTarget())
				BeginLookAt(pActor, pTarget, pScene, pEvent);
		}
		break;
	case MOVETO:
		if (pActor)
		{
			// The end must be set before BeginMoveTo passes the event to the actor. A move
			// starting at 2.0 without an end gets 3.0, and the event keeps that end for later
			// plays.
			if (!pEvent->HasEndTime())
				pEvent->SetEndTime(pEvent->GetStartTime() + SCENE_DEFAULT_MOVE_DURATION);
			if (CBaseEntity *pTarget = findTarget())
				BeginMoveTo(pActor, pTarget, pScene, pEvent);
		}
		break;
	case SPEAK:
		if (pActor)
		{
			// The level is text: "75" gives 75, while an empty string gives 0 and therefore the
			// default of 80.
			const int level = atoi(pEvent->GetParameters2());
			BeginSpeak(pActor, pScene, pEvent, level != 0 ? level : SCENE_DEFAULT_SOUND_LEVEL);
		}
		break;
	case GESTURE:
		if (pActor)
			BeginGesture(pActor, pScene, pEvent);
		break;
	case SEQUENCE:
		if (pActor)
			BeginSequence(pActor, pScene, pEvent);
		break;
	case FACE:
		if (pActor)
		{
			if (CBaseEntity *pTarget = findTarget())
				BeginFace(pActor, pTarget, pScene, pEvent);
		}
		break;
	case FIRETRIGGER:
		// A restore's replay starts events again, but their outputs must not fire a second time.
		if (!m_bReplayingRestore)
		{
			const int trigger = atoi(pEvent->GetParameters());
			// Trigger numbers run from 1 to 8 and select slots 0 to 7. Text that is no number
			// parses as 0 and is ignored. The activator is the actor, or the scene itself when
			// there is none.
			if (trigger >= 1 && trigger <= SCENE_TARGET_COUNT)
				m_OnTrigger[trigger - 1].FireOutput(pActor ? static_cast<CBaseEntity *>(pActor) : this, this);
		}
		break;
	case FLEXANIMATION:
		if (pActor)
			BeginFlexAnimation(pActor, pScene, pEvent);
		break;
	case SUBSCENE:
		BeginSubScene(pScene, pActor, pEvent);
		break;
	case LOOP:
		HandleLoop(pScene, pEvent);
		break;
	case INTERRUPT:
		BeginInterrupt(pScene, pEvent);
		break;
	case STOPPOINT:
		HandleStopPoint(pScene, pEvent);
		break;
	case PERMITRESPONSES:
		if (pActor)
			BeginPermitResponses(pActor, pScene, pEvent);
		break;
	case GENERIC:
		// Debug text takes precedence over the actor, who then does not receive the event.
		// HandleEventEnd makes the same test, so that only events handed over are taken back.
		if (const char *pszText = SceneDebugText(pEvent->GetParameters()))
			ShowSceneDebugText(pszText);
		else if (pActor)
			BeginGeneric(pActor, pScene, pEvent);
		break;
	default:
		break;
	}
}

void CSceneEntity::HandleEventEnd(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (IsNullEvent(pEvent))
		return;
	// A missing actor gives no warning here; the pointer stays null and the actor cases do
	// nothing. SECTION, LOOP, FIRETRIGGER and STOPPOINT act only at their start and have no case
	// below.
	CBaseFlex *pActor = pEvent->GetActor() ? ActorForChoreoActor(pEvent->GetActor()) : nullptr;
	ScenePrint("%s : %8.2f:  finish %s\n", SceneFileName(), currentTime, pEvent->GetDescription());
	switch (pEvent->GetType())
	{
	case EXPRESSION:
		if (pActor)
			EndExpression(pActor, pScene, pEvent);
		break;
	case LOOKAT:
		if (pActor)
			EndLookAt(pActor, pScene, pEvent);
		break;
	case MOVETO:
		if (pActor)
			EndMoveTo(pActor, pScene, pEvent);
		break;
	case SPEAK:
		if (pActor)
			EndSpeak(pActor, pScene, pEvent);
		break;
	case GESTURE:
		if (pActor)
			EndGesture(pActor, pScene, pEvent);
		break;
	case SEQUENCE:
		if (pActor)
			EndSequence(pActor, pScene, pEvent);
		break;
	case FACE:
		if (pActor)
			EndFace(pActor, pScene, pEvent);
		break;
	case FLEXANIMATION:
		if (pActor)
			EndFlexAnimation(pActor, pScene, pEvent);
		break;
	case SUBSCENE:
		if (ChoreoScene *pSubScene = pEvent->GetSubScene())
		{
			// Actors first let go of the subscene's events; then it is rewound to 0, ready for its
			// event to start again.
			ClearActorEvents(pSubScene, false);
			pSubScene->ResetPlayback(true, 0.0f, 0.0f);
		}
		break;
	case INTERRUPT:
		EndInterrupt(pScene, pEvent);
		break;
	case PERMITRESPONSES:
		if (pActor)
			EndPermitResponses(pActor, pScene, pEvent);
		break;
	case GENERIC:
		if (pActor && !SceneDebugText(pEvent->GetParameters()))
			EndGeneric(pActor, pScene, pEvent);
		break;
	default:
		break;
	}
}

void CSceneEntity::HandleEventProcess(float, ChoreoScene *, CChoreoEvent *pEvent)
{
	// Only subscenes need work from the entity while they run.
	if (pEvent->GetType() != SUBSCENE)
		return;
	ChoreoScene *pSubScene = pEvent->GetSubScene();
	if (!pSubScene || pSubScene->IsFinished())
		return;
	// The subscene runs on the parent's clock, counted from the event's start.
	m_flSubSceneTime = m_flCurrentTime - pEvent->GetStartTime();
	// A loop in the subscene moves both clocks back; the step's own end would
	// otherwise put the subscene's where the step was headed.
	const bool bLoopedBefore = m_bLoopedInStep;
	// The flag is saved and cleared so that, after AdvanceTo, it tells whether this subscene
	// looped rather than something earlier in the step.
	m_bLoopedInStep = false;
	pSubScene->AdvanceTo(m_flSubSceneTime);
	// HandleLoop has moved m_flCurrentTime by now. With the event starting at 10 and a loop target
	// of 2, it is 12, and 12 - 10 puts the subscene back at 2.
	if (m_bLoopedInStep)
		pSubScene->LoopToTime(m_flCurrentTime - pEvent->GetStartTime());
	// The two values are joined so that the parent's step learns of a loop from either source.
	m_bLoopedInStep = m_bLoopedInStep || bLoopedBefore;
}

bool CSceneEntity::HandleEventCheck(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// A subscene event and an event without an actor have nobody to wait for, so they count as
	// complete at once.
	if (pEvent->GetType() == SUBSCENE || !pEvent->GetActor())
		return true;
	CBaseFlex *pActor = ActorForChoreoActor(pEvent->GetActor());
	if (!pActor)
	{
		Warning("CSceneEntity %s unable to find actor \"%s\"\n", STRING(GetEntityName()), ActorName(pEvent));
		// A missing actor also counts as complete, as nobody could ever report the event done.
		return true;
	}
	return pActor->CheckSceneEvent(currentTime, pScene, pEvent);
}

void CSceneEntity::BeginExpression(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent);
}

void CSceneEntity::EndExpression(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// Expressions and flex animations pass false here even during a restore's replay. The other
	// event types removed from an actor pass m_bReplayingRestore.
	pActor->RemoveSceneEvent(pScene, pEvent, false);
}

void CSceneEntity::BeginFlexAnimation(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent);
}

void CSceneEntity::EndFlexAnimation(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, false);
}

void CSceneEntity::BeginGesture(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// HandleEventStart already filters these events; the test here also covers a direct call to
	// this method.
	if (!IsNullEvent(pEvent))
		pActor->AddSceneEvent(pScene, pEvent);
}

void CSceneEntity::EndGesture(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (!IsNullEvent(pEvent))
		pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::BeginLookAt(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent, pTarget);
}

void CSceneEntity::EndLookAt(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::BeginMoveTo(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent, pTarget);
}

void CSceneEntity::EndMoveTo(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::EndSpeak(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::BeginFace(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent, pTarget);
}

void CSceneEntity::EndFace(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::BeginSequence(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent);
}

void CSceneEntity::EndSequence(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::BeginSubScene(ChoreoScene *pScene, CBaseFlex *, CChoreoEvent *pEvent)
{
	// A nested scene does not start subscenes of its own, the same limit PrecacheSceneSounds
	// keeps.
	if (pScene->IsNestedScene())
		return;
	// The subscene is normally present from precaching and is loaded here only when it is not. If
	// loading fails, the event stays without one and HandleEventProcess passes over it.
	if (!pEvent->GetSubScene())
	{
		ChoreoScene *pSubScene = LoadSceneFile(pEvent->GetParameters());
		if (!pSubScene)
			return;
		pSubScene->SetNestedScene(true);
		pEvent->SetSubScene(pSubScene);
	}
	// Rewinding at the start makes each play of the event begin at 0, also when the parent scene
	// loops over it.
	pEvent->GetSubScene()->ResetPlayback(true, 0.0f, 0.0f);
}

void CSceneEntity::BeginInterrupt(ChoreoScene *, CChoreoEvent *)
{
	// Windows are counted rather than flagged, so overlapping ones work: with two open, the end of
	// one leaves the count at 1 and HasInterruptWindow stays true.
	if (!m_bReplayingRestore)
		++m_nInterruptCount;
}

void CSceneEntity::EndInterrupt(ChoreoScene *, CChoreoEvent *)
{
	// The test against 0 keeps an end whose start was not counted, as during a replay, from making
	// the count negative.
	if (!m_bReplayingRestore && m_nInterruptCount > 0)
		--m_nInterruptCount;
}

void CSceneEntity::BeginGeneric(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->AddSceneEvent(pScene, pEvent);
}

void CSceneEntity::EndGeneric(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	pActor->RemoveSceneEvent(pScene, pEvent, m_bReplayingRestore);
}

void CSceneEntity::BeginPermitResponses(CBaseFlex *pActor, ChoreoScene *, CChoreoEvent *pEvent)
{
	// The actor receives a point in time, not a length: an event of 4 seconds starting at 30
	// permits responses until 34. EndPermitResponses sets the time to 0.
	pActor->SetAllowResponsesEndTime(CurrentTime() + pEvent->GetDuration());
}

void CSceneEntity::EndPermitResponses(CBaseFlex *pActor, ChoreoScene *, CChoreoEvent *)
{
	pActor->SetAllowResponsesEndTime(0.0f);
}

void CSceneEntity::HandleLoop(ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (m_bReplayingRestore)
		return;
	const float target = static_cast<float>(atof(pEvent->GetParameters()));
	// A target that is no number ("nan") is nowhere to jump to: a scene clock
	// set to it would never reach its end.
	if (std::isnan(target))
		return;
	// A loop count of -1 repeats without limit. Otherwise each jump uses up one of the remaining
	// loops: with 2 left the scene jumps back twice and runs on the third time.
	if (pEvent->GetLoopCount() != -1)
	{
		if (pEvent->GetLoopsRemaining() <= 0)
			return;
		pEvent->SetLoopsRemaining(pEvent->GetLoopsRemaining() - 1);
	}
	pScene->LoopToTime(target);
	// The target is in the looping scene's own time, while m_flCurrentTime is the top scene's. For
	// a subscene started at 10, a target of 2 sets it to 12.
	m_flCurrentTime = pScene->IsNestedScene() ? SubSceneStartTime(pScene) + target : target;
	// This tells AdvanceSceneClock and HandleEventProcess to keep the jump.
	m_bLoopedInStep = true;
}

float CSceneEntity::SubSceneStartTime(const ChoreoScene *pSubScene) const
{
	// Searching the top scene's events is enough, because subscenes nest only one level deep. The
	// match is by scene pointer, and 0 is returned when no event holds the scene.
	for (int i = 0; i < m_pScene->GetEventCount(); ++i)
	{
		CChoreoEvent *pEvent = m_pScene->GetEvent(i);
		if (pEvent->GetType() == SUBSCENE && pEvent->GetSubScene() == pSubScene)
			return pEvent->GetStartTime();
	}
	return 0.0f;
}

void CSceneEntity::PauseAtSection(ChoreoScene *, const char *pszParameters)
{
	if (m_bReplayingRestore)
		return;
	// The pause comes first and holds whatever the parameters say. The older automation state is
	// then cleared, so each early return below leaves a pause that does not end by itself.
	PausePlayback();
	m_bPausedViaInput = false;
	m_bAutomated = false;
	m_nAutomatedAction = SCENE_ACTION_NONE;
	m_flAutomationDelay = 0.0f;
	m_flAutomationTime = 0.0f;

	char szToken[SCENE_SECTION_TOKEN_BYTES];
	const char *pszRest = NextSectionToken(pszParameters, szToken);
	// The expected form is "automate", then "Cancel" or "Resume", then a delay in seconds.
	// "automate Resume 2.5" stores SCENE_ACTION_RESUME with a delay of 2.5.
	if (!pszRest || Q_stricmp(szToken, "automate") != 0)
		return;
	pszRest = NextSectionToken(pszRest, szToken);
	if (!pszRest)
		return;
	if (Q_stricmp(szToken, "Cancel") == 0)
		m_nAutomatedAction = SCENE_ACTION_CANCEL;
	else if (Q_stricmp(szToken, "Resume") == 0)
		m_nAutomatedAction = SCENE_ACTION_RESUME;
	if (m_nAutomatedAction == SCENE_ACTION_NONE)
		return;
	pszRest = NextSectionToken(pszRest, szToken);
	if (!pszRest)
		return;
	m_flAutomationDelay = static_cast<float>(atof(szToken));
	// Only a positive delay switches the automation on. Zero, a negative number or text that is no
	// number leaves m_bAutomated false, even though an action has been stored.
	if (m_flAutomationDelay > 0.0f)
	{
		m_bAutomated = true;
		m_flAutomationTime = 0.0f;
	}
}

void CSceneEntity::HandleStopPoint(ChoreoScene *, CChoreoEvent *)
{
	// The flag records that completion was announced at the stop point, ahead of the scene's end.
	// Playback itself is not stopped here.
	m_bCompletedEarly = true;
	m_OnCompletion.FireOutput(this, this);
}

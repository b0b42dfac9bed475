// Gesture and sequence scene events: the actor plays a model sequence on an
// overlay layer made at the event's first think. A gesture's cycle follows
// the scene time (stretched by its absolute tags, which the model's
// "tavrilux" block can move to the animation's own frames); a sequence runs
// as long as the actor's AI leaves it the actor. Layers rank by the scene's
// place among the actor's scenes and the event's channel.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "game_shared/studio/studioanimation.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
// A model tag further than this from the scene's tag moves the scene's tag.
constexpr float GESTURE_TAG_TOLERANCE = 0.05f;
// Room for a loop tag name and its terminator.
constexpr size_t GESTURE_LOOP_TAG_SIZE = 128;
// Weight change per think, so a full fade in or out takes about five thinks.
constexpr float SCENE_WEIGHT_STEP = 0.2f;

// Never answers null, because the result goes straight into a "%s" of the warnings.
const char *GestureEntityName(CBaseEntity *pEntity)
{
	const char *pszName = STRING(pEntity->GetEntityName());
	return pszName ? pszName : "";
}

const char *GestureActorName(ChoreoActor *pActor)
{
	return pActor ? pActor->GetName() : "";
}

// The event's place in time, 0 for an event without duration.
float GesturePlaybackFraction(ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	const float duration = pEvent->GetDuration();
	// Written as a negation so that a NaN duration is also turned away before the division. The
	// fraction below is not clamped: with start 2 and duration 4, time 3 gives 0.25 and time 7
	// gives 1.25.
	if (!(duration > 0.0f))
		return 0.0f;
	return (pScene->GetTime() - pEvent->GetStartTime()) / duration;
}

// The smooth step 3w^2 - 2w^3.
float GestureSmoothWeight(float w)
{
	// Keeps 0, 0.5 and 1 in place and flattens both ends: 0.2 becomes 0.104.
	return 3.0f * w * w - 2.0f * w * w * w;
}

// Keeps a loop tag name, cut with a warning when it does not fit.
void CopyGestureLoopTagName(char *pszDest, const char *pszName, CChoreoEvent *pEvent)
{
	if (strlen(pszName) >= GESTURE_LOOP_TAG_SIZE)
		Warning("Loop tag name of gesture %s cut to %d characters\n", pEvent->GetParameters(),
				static_cast<int>(GESTURE_LOOP_TAG_SIZE - 1));
	snprintf(pszDest, GESTURE_LOOP_TAG_SIZE, "%s", pszName);
}

// The top-level block of the name: the tree's root or one of its peers.
KeyValues *FindGestureBlock(KeyValues *pTree, const char *pszName)
{
	for (KeyValues *pBlock = pTree; pBlock; pBlock = pBlock->GetNextKey())
	{
		if (strcasecmp(pBlock->GetName(), pszName) == 0)
			return pBlock;
	}
	return nullptr;
}

void MakeGestureTagLinear(CChoreoEvent *pEvent, const char *pszName)
{
	// The tag may stand in both lists, which together map playback time to the animation's cycle,
	// so each copy found is marked.
	for (int list : {SHIFTED, PLAYBACK})
	{
		if (ChoreoAbsoluteTag *pTag = pEvent->FindAbsoluteTag(list, pszName))
			pTag->SetLinear(true);
	}
}
} // namespace

// Only checks that the sequence exists and marks the layer as pending. ProcessGestureEvent creates
// the layer at its first call, using the actor stored here.
bool CBaseFlex::StartGestureEvent(ActorSceneEvent *pInfo, ChoreoScene *, CChoreoEvent *pEvent, ChoreoActor *pActor)
{
	pInfo->m_nSequence = FindSequence(pEvent->GetParameters());
	if (pInfo->m_nSequence < 0)
	{
		Warning("CSceneEntity %s :\"%s\" unable to find gesture \"%s\"\n", GestureEntityName(this),
				GestureActorName(pActor), pEvent->GetParameters());
		return false;
	}
	pInfo->m_pActor = pActor;
	pInfo->m_iLayer = SCENE_LAYER_PENDING;
	return true;
}

bool CBaseFlex::StartSequenceEvent(ActorSceneEvent *pInfo, ChoreoScene *, CChoreoEvent *pEvent, ChoreoActor *pActor)
{
	pInfo->m_nSequence = FindSequence(pEvent->GetParameters());
	if (pInfo->m_nSequence < 0)
	{
		Warning("CSceneEntity %s :\"%s\" unable to find sequence \"%s\"\n", GestureEntityName(this),
				GestureActorName(pActor), pEvent->GetParameters());
		return false;
	}
	pInfo->m_pActor = pActor;
	pInfo->m_iLayer = SCENE_LAYER_PENDING;
	return true;
}

// Reads the sequence's "tavrilux" block: posture, loop tags, model tag frames.
static void ReadGestureBlock(CBaseFlex *pActor, ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent,
							 ChoreoActor *pSceneActor)
{
	// This function must destroy the tree it gets here, so code added after this point must not
	// return before the Destroy call at the end.
	KeyValues *pKeyValues = pActor->GetSequenceKeyValues(pInfo->m_nSequence);
	if (!pKeyValues)
		return;
	KeyValues *pBlock = FindGestureBlock(pKeyValues, "tavrilux");
	if (pBlock && strcasecmp(pBlock->GetString("type", ""), "posture") == 0)
		pInfo->m_bIsPosture = true;
	// These names hold when there is no "tavrilux" block or when it does not name its own loop
	// tags.
	char szStartLoop[GESTURE_LOOP_TAG_SIZE] = "loop";
	char szEndLoop[GESTURE_LOOP_TAG_SIZE] = "end";
	for (KeyValues *pKey = pBlock ? pBlock->GetFirstSubKey() : nullptr; pKey; pKey = pKey->GetNextKey())
	{
		if (strcasecmp(pKey->GetName(), "startloop") == 0)
			CopyGestureLoopTagName(szStartLoop, pKey->GetString(), pEvent);
		else if (strcasecmp(pKey->GetName(), "endloop") == 0)
			CopyGestureLoopTagName(szEndLoop, pKey->GetString(), pEvent);
	}
	MakeGestureTagLinear(pEvent, szStartLoop);
	MakeGestureTagLinear(pEvent, szEndLoop);
	const StudioHeader_t *pStudioHdr = pActor->GetStudioHeader();
	if (pBlock && pStudioHdr)
	{
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(pInfo->m_nSequence);
		// The frame count comes from the sequence's first animation, at blend position 0, 0.
		const int frames =
			pStudioHdr->AnimationDesc(pStudioHdr->RelativeAnimation(pInfo->m_nSequence, sequence.Anim(0, 0))).m_nFrames;
		const char *pszSceneFile = pScene->GetFileName();
		for (KeyValues *pTags = pBlock->GetFirstSubKey(); pTags; pTags = pTags->GetNextKey())
		{
			// Two frames or fewer would make the divisor below zero or negative, so their tags are
			// ignored.
			if (strcasecmp(pTags->GetName(), "tags") != 0 || frames - 2 <= 0)
				continue;
			for (KeyValues *pEntry = pTags->GetFirstSubKey(); pEntry; pEntry = pEntry->GetNextKey())
			{
				// Turns a frame number into a fraction of the animation. With 32 frames the
				// divisor is 30, so frame 15 gives 0.5: a scene tag at 0.42 is moved there, while
				// one at 0.47 lies within the tolerance and stays.
				const float fraction = static_cast<float>(pEntry->GetInt()) / static_cast<float>(frames - 2);
				ChoreoAbsoluteTag *pTag = pEvent->FindAbsoluteTag(SHIFTED, pEntry->GetName());
				if (!pTag || std::fabs(pTag->GetFraction() - fraction) <= GESTURE_TAG_TOLERANCE)
					continue;
				DevWarning("%s repositioned tag: %s : %.3f -> %.3f (%s:%s:%s)\n", pszSceneFile, pEntry->GetName(),
						   pTag->GetFraction(), fraction, pszSceneFile, GestureActorName(pSceneActor),
						   pEvent->GetParameters());
				pTag->SetFraction(fraction);
			}
		}
		// Moving tags one by one can carry one past another, so the order is checked after all of
		// them are placed. A wrong order is only reported.
		if (!pEvent->ValidateAbsoluteTagOrder())
			DevWarning("out of order tags : %s : (%s:%s:%s)\n", pszSceneFile, GestureActorName(pSceneActor),
					   pEvent->GetName(), pEvent->GetParameters());
	}
	pKeyValues->Destroy();
}

bool CBaseFlex::CreateGestureLayer(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent,
								   ChoreoActor *pActor)
{
	pInfo->m_nSequence = FindSequence(pEvent->GetParameters());
	// Clearing the pending mark first means that a failed lookup is not tried again on each think.
	pInfo->m_iLayer = SCENE_LAYER_NONE;
	if (pInfo->m_nSequence < 0)
	{
		Warning("CSceneEntity %s :\"%s\" unable to find gesture \"%s\"\n", GestureEntityName(this),
				GestureActorName(pActor), pEvent->GetParameters());
		return false;
	}
	pInfo->m_bIsPosture = false;
	// Must run before the weight and the cycle are set: it decides whether this is a posture and
	// may move the tags that MapPlaybackToShifted uses.
	ReadGestureBlock(this, pInfo, pScene, pEvent, pActor);
	// A posture on a moving actor starts hidden and fades in once the actor stands still.
	pInfo->m_flWeight = pInfo->m_bIsPosture && IsActorMoving() ? 0.0f : 1.0f;
	pInfo->m_iPriority = pActor ? pActor->FindChannelIndex(pEvent->GetChannel()) : 0;
	// The channel's place is kept in m_iPriority, so the layer can be ranked again later, when the
	// scene's offset may have changed.
	pInfo->m_iLayer = AddLayerForSequence(pInfo->m_nSequence, GetScenePriorityOffset(pScene) + pInfo->m_iPriority);
	SetLayerNoRestore(pInfo->m_iLayer, true);
	if (pEvent->GetDuration() > 0.0f)
		SetLayerDuration(pInfo->m_iLayer, pEvent->GetDuration());
	// The layer stays invisible until ProcessGestureEvent gives it a weight, later in the same
	// think.
	SetLayerWeight(pInfo->m_iLayer, 0.0f);
	if (GetSequenceFlags(pInfo->m_nSequence) & STUDIO_LOOPING)
	{
		const StudioHeader_t *pStudioHdr = GetStudioHeader();
		DevMsg(1, "qcd error, gesture %s of model %s is marked as STUDIO_LOOPING!\n", pEvent->GetParameters(),
			   pStudioHdr ? pStudioHdr->ModelName() : "");
	}
	SetLayerLooping(pInfo->m_iLayer, false);
	SetLayerCycleAndPrevious(pInfo->m_iLayer, pEvent->MapPlaybackToShifted(GesturePlaybackFraction(pScene, pEvent)),
							 0.0f);
	// The rate is zero because the cycle is set from the scene time on each think; a running rate
	// would add its own movement.
	SetLayerPlaybackRate(pInfo->m_iLayer, 0.0f);
	return true;
}

bool CBaseFlex::ProcessGestureEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (!pInfo || !pEvent || !pScene)
		return false;
	if (pInfo->m_iLayer == SCENE_LAYER_PENDING)
		CreateGestureLayer(pInfo, pScene, pEvent, pInfo->m_pActor);
	if (pInfo->m_iLayer < 0)
		return true;
	// Computed afresh from the scene time and not accumulated, so the gesture follows the scene if
	// its clock stops or jumps.
	SetLayerCycle(pInfo->m_iLayer, pEvent->MapPlaybackToShifted(GesturePlaybackFraction(pScene, pEvent)));
	const float intensity = pEvent->GetIntensity(pScene->GetTime());
	// Only postures give way to movement; the weight of other gestures stays at the 1 they were
	// created with.
	if (pInfo->m_bIsPosture)
	{
		if (IsActorMoving())
			pInfo->m_flWeight = std::max(pInfo->m_flWeight - SCENE_WEIGHT_STEP, 0.0f);
		else
			pInfo->m_flWeight = std::min(pInfo->m_flWeight + SCENE_WEIGHT_STEP, 1.0f);
	}
	// The fade is smoothed first and then scaled by the event: weight 0.2 with intensity 0.5 gives
	// 0.052.
	SetLayerWeight(pInfo->m_iLayer, GestureSmoothWeight(pInfo->m_flWeight) * intensity);
	if (m_bLayerPrioritiesDirty)
		SetLayerPriority(pInfo->m_iLayer, GetScenePriorityOffset(pScene) + pInfo->m_iPriority);
	return true;
}

bool CBaseFlex::CreateSequenceLayer(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent,
									ChoreoActor *pActor)
{
	pInfo->m_nSequence = FindSequence(pEvent->GetParameters());
	pInfo->m_iLayer = SCENE_LAYER_NONE;
	if (pInfo->m_nSequence < 0)
	{
		Warning("CSceneEntity %s :\"%s\" unable to find sequence \"%s\"\n", GestureEntityName(this),
				GestureActorName(pActor), pEvent->GetParameters());
		return false;
	}
	// The actor has to enter the scene schedule before a layer is added, so a refusal leaves no
	// layer to clean up.
	if (!EnterSceneSchedule())
		return false;
	pInfo->m_iPriority = pActor ? pActor->FindChannelIndex(pEvent->GetChannel()) : 0;
	pInfo->m_iLayer = AddLayerForSequence(pInfo->m_nSequence, GetScenePriorityOffset(pScene) + pInfo->m_iPriority);
	SetLayerNoRestore(pInfo->m_iLayer, true);
	SetLayerWeight(pInfo->m_iLayer, 0.0f);
	// A sequence that does not loop is placed by the scene time and needs rate 0. A looping one
	// runs by itself at rate 1, and ProcessSequenceEvent leaves its cycle alone.
	if (!(GetSequenceFlags(pInfo->m_nSequence) & STUDIO_LOOPING))
	{
		const float duration = SequenceDuration(pInfo->m_nSequence);
		const float q = duration > 0.0f ? (pScene->GetTime() - pEvent->GetStartTime()) / duration : 0.0f;
		const float cycle = q - std::trunc(q);
		SetLayerCycleAndPrevious(pInfo->m_iLayer, cycle, cycle);
		SetLayerPlaybackRate(pInfo->m_iLayer, 0.0f);
	}
	else
		SetLayerPlaybackRate(pInfo->m_iLayer, 1.0f);
	// An actor on the move starts at zero weight, so the sequence does not cut into its walk.
	pInfo->m_flWeight = IsActorMoving() ? 0.0f : 1.0f;
	return true;
}

bool CBaseFlex::ProcessSequenceEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (!pInfo || !pEvent || !pScene)
		return false;
	bool bFirstThink = false;
	if (pInfo->m_iLayer == SCENE_LAYER_PENDING)
	{
		if (!CreateSequenceLayer(pInfo, pScene, pEvent, pInfo->m_pActor))
			return false;
		bFirstThink = true;
	}
	if (pInfo->m_iLayer < 0)
		return true;
	// The first think shows nothing, whatever the event's intensity; the layer appears from the
	// second think on.
	const float intensity = bFirstThink ? 0.0f : pEvent->GetIntensity(pScene->GetTime());
	CAI_BaseNPC *pNPC = ToAINPC(this);
	// An NPC counts as taken over by its AI when it has left the scene schedule and is in neither
	// idle activity. Actors that are not NPCs never count as held.
	const bool bHeldByAI = pNPC && !pNPC->IsCurSchedule(SCHED_SCENE_GENERIC) &&
						   pNPC->GetActivity() != ACT_IDLE_ANGRY && pNPC->GetActivity() != ACT_IDLE;
	if (bHeldByAI)
	{
		// Warns only from full weight. The step below brings the weight to 0.8, so the message is
		// not repeated while the sequence fades out.
		if (pInfo->m_flWeight == 1.0f)
			Warning("%s playing CChoreoEvent::SEQUENCE but AI has forced them to do something different\n",
					GestureEntityName(this));
		pInfo->m_flWeight = std::max(pInfo->m_flWeight - SCENE_WEIGHT_STEP, 0.0f);
	}
	else if (IsActorMoving())
		pInfo->m_flWeight = std::max(pInfo->m_flWeight - SCENE_WEIGHT_STEP, 0.0f);
	else
		pInfo->m_flWeight = std::min(pInfo->m_flWeight + SCENE_WEIGHT_STEP, 1.0f);
	SetLayerWeight(pInfo->m_iLayer, GestureSmoothWeight(pInfo->m_flWeight) * intensity);
	if (!(GetSequenceFlags(pInfo->m_nSequence) & STUDIO_LOOPING))
	{
		const float duration = SequenceDuration(pInfo->m_nSequence);
		const float cycle = duration > 0.0f ? (pScene->GetTime() - pEvent->GetStartTime()) / duration : 0.0f;
		// Past its end the sequence holds the last frame: 3 seconds into a 2-second sequence gives
		// 1.5, clamped to 1.
		SetLayerCycle(pInfo->m_iLayer, std::clamp(cycle, 0.0f, 1.0f));
	}
	// Asked again on each think, even while the AI holds the actor.
	if (pNPC)
		pNPC->ExtendSceneTime(0.2f);
	// Layers are ranked again only when the actor's priorities are marked as changed; otherwise
	// the rank given at creation stands.
	if (m_bLayerPrioritiesDirty)
		SetLayerPriority(pInfo->m_iLayer, GetScenePriorityOffset(pScene) + pInfo->m_iPriority);
	return true;
}

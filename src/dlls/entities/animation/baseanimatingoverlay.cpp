/*
 * Plays extra sequences, such as gestures, in layers blended over the base sequence. AllocateLayer
 * activates a slot and gives it an order by priority, the sequence and gesture starters fill it
 * in, and their callers then adjust it by slot index. StudioFrameAdvance runs the base advance and
 * then UpdateLayer on each slot, which moves the cycle, fades killed layers and frees them over
 * several updates. ComputeLocalPose blends the weighted layers onto the base pose. The orders of
 * active layers are kept close together: starting or re-prioritising a layer opens a gap for it,
 * and clearing one closes the gap.
 */
#include "dlls/entities/animation/baseanimatingoverlay.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/animation/animationlayerlistdataops.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <new>

DATADESC_BEGIN(CBaseAnimatingOverlay)
	DATADESC_CUSTOM(m_AnimOverlay, GetAnimationLayerListDataOps()),
DATADESC_END(CBaseAnimatingOverlay)

// The server never predicts: one empty entry.
PREDDESC_BEGIN(CBaseAnimatingOverlay)
PREDDESC_END(CBaseAnimatingOverlay)

namespace
{
// The time a removed gesture takes to fade out.
constexpr float GESTURE_FADE_TIME = 0.2f;
// A layer's kill delay never waits longer than this once updates run.
constexpr float MAX_KILL_DELAY = 1.0f;
} // namespace

// Null for an index outside the list as well as for an inactive slot, which is what lets the layer
// setters accept the -1 of a failed start and do nothing. The pointer goes into the vector's
// storage, so it must not be kept across a call that can grow or shrink the list.
CAnimationLayer *CBaseAnimatingOverlay::ActiveLayer(int layer)
{
	return IsValidLayer(layer) ? &m_AnimOverlay[layer] : nullptr;
}

const CAnimationLayer *CBaseAnimatingOverlay::ActiveLayer(int layer) const
{
	return IsValidLayer(layer) ? &m_AnimOverlay[layer] : nullptr;
}

bool CBaseAnimatingOverlay::IsValidLayer(int layer) const
{
	return m_AnimOverlay.IsValidIndex(layer) && m_AnimOverlay[layer].IsActive();
}

// Resizes the list to exactly this many slots; a negative count empties it.
void CBaseAnimatingOverlay::SetLayerCount(int count)
{
	count = std::max(count, 0);
	if (count == m_AnimOverlay.Count())
		return;
	// Shrinking takes slots from the tail, so the indices callers hold for the remaining layers
	// stay right.
	while (m_AnimOverlay.Count() > count)
		m_AnimOverlay.Remove(m_AnimOverlay.Count() - 1);
	if (m_AnimOverlay.Count() < count)
	{
		for (int i = m_AnimOverlay.GrowVector(count - m_AnimOverlay.Count()); i < count; ++i)
			m_AnimOverlay[i].Init();
	}
	NetworkStateChanged();
}

// The nearest slot to the index, active or not: with 4 slots, 9 gives slot 3 and -2 gives slot 0.
// Null only for an empty list.
CAnimationLayer *CBaseAnimatingOverlay::GetLayerClamped(int index)
{
	if (m_AnimOverlay.Count() == 0)
		return nullptr;
	return &m_AnimOverlay[std::clamp(index, 0, m_AnimOverlay.Count() - 1)];
}

// Works on a raw entity pointer and the byte offset of its layer vector, so the offset must be
// that of a CUtlVector of CAnimationLayer.
void CBaseAnimatingOverlay::EnsureLayerCapacity(void *pEntity, int nMemberOffset, int count)
{
	auto &layers = *reinterpret_cast<CUtlVector<CAnimationLayer> *>(static_cast<char *>(pEntity) + nMemberOffset);
	layers.EnsureCapacity(count);
	// Constructs layers in the reserved storage past the end. Count() does not change, so these
	// slots are ready in memory but not yet part of the list.
	for (int i = layers.Count(); i < count; ++i)
		(new (layers.begin() + i) CAnimationLayer)->Init();
}

// Picks the first free slot, or appends one, and places it in the order just above the active
// layers of the same or lower priority. Sets only the state flags, order and priority;
// AddLayerForSequence fills in the playback fields. Answers -1 when the list is full.
int CBaseAnimatingOverlay::AllocateLayer(int priority)
{
	int newOrder = 0;
	int freeLayer = -1;
	int spares = 0;
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
	{
		const CAnimationLayer &layer = m_AnimOverlay[i];
		// With active layers of order 0 (priority 0) and 1 (priority 5), a new layer of priority 0
		// gets newOrder 1. The later loop moves the priority 5 layer to order 2.
		if (layer.IsActive())
		{
			if (layer.m_nPriority <= priority)
				newOrder = std::max(newOrder, layer.m_nOrder + 1);
		}
		else if (!layer.IsRemovedThisFrame())
		{
			// A slot marked as removed this frame is neither free nor a spare: it cannot be reused
			// until UpdateLayer has cleared the mark.
			if (freeLayer == -1)
				freeLayer = i;
			else
				++spares;
		}
	}
	// Layers past the fifteenth share the order that means none.
	newOrder = std::min(newOrder, static_cast<int>(CAnimationLayer::ORDER_NONE));
	if (freeLayer == -1)
	{
		if (m_AnimOverlay.Count() >= MAX_LAYER_COUNT)
		{
			DevWarning("%s (%s): all %d overlay layers in use; no layer started\n", GetClassname(),
					   STRING(GetModelName()), MAX_LAYER_COUNT);
			return -1;
		}
		freeLayer = m_AnimOverlay.AddToTail();
		m_AnimOverlay[freeLayer].Init();
	}
	// Keeps an unused slot beyond the chosen one while the limit allows. This append can move the
	// storage, so the reference to the chosen layer is taken only afterwards.
	if (spares == 0 && m_AnimOverlay.Count() < MAX_LAYER_COUNT)
		m_AnimOverlay[m_AnimOverlay.AddToTail()].Init();

	// Opens the gap at newOrder. The chosen slot gets its own order after this loop, so it is not
	// shifted by it.
	for (CAnimationLayer &layer : m_AnimOverlay)
	{
		if (layer.m_nOrder >= newOrder && layer.m_nOrder < CAnimationLayer::ORDER_NONE)
			++layer.m_nOrder;
	}
	CAnimationLayer &chosen = m_AnimOverlay[freeLayer];
	// Assigning the flags, rather than adding one, drops kill, autokill and no-restore bits left
	// from the slot's last use.
	chosen.m_fFlags = CAnimationLayer::STATE_ACTIVE;
	chosen.m_nOrder = newOrder;
	chosen.m_nPriority = priority;
	chosen.MarkAccessed();
	NetworkStateChanged();
	return freeLayer;
}

// Starts the sequence at full weight, rate 1 and cycle 0. The activity is left invalid, so
// FindGestureLayer does not find a layer started directly from a sequence.
int CBaseAnimatingOverlay::AddLayerForSequence(int sequence, int priority)
{
	const int i = AllocateLayer(priority);
	if (i == -1)
		return -1;
	CAnimationLayer &layer = m_AnimOverlay[i];
	layer.m_flCycle = 0.0f;
	layer.m_flPrevCycle = 0.0f;
	layer.m_flPlaybackRate = 1.0f;
	layer.m_nActivity = ACT_INVALID;
	layer.m_nSequence = sequence;
	layer.m_flWeight = 1.0f;
	layer.m_flBlendIn = 0.0f;
	layer.m_flBlendOut = 0.0f;
	layer.m_bSequenceFinished = false;
	layer.m_flLastEventCheck = 0.0f;
	// Copied from the sequence once, at the start; SetLayerLooping can override it for this layer
	// without touching the model.
	layer.m_bLooping = IsSequenceLooping(sequence);
	if (PrintsSequenceDebug())
		Msg("%5.3f : adding %d (%d): %s : %5.3f (%.3f)\n", CurrentTime(), i, layer.m_nOrder, SequenceName(sequence),
			layer.m_flCycle, layer.m_flWeight);
	return i;
}

// If no layer could be started, the index is -1 and SetLayerAutokill ignores it, so the failure
// passes through to the caller.
int CBaseAnimatingOverlay::AddGestureSequence(int sequence, bool bAutoKill)
{
	const int i = AddLayerForSequence(sequence, 0);
	SetLayerAutokill(i, bAutoKill);
	return i;
}

int CBaseAnimatingOverlay::AddGestureSequenceWithDuration(int sequence, float duration, bool bAutoKill)
{
	const int i = AddGestureSequence(sequence, bAutoKill);
	SetLayerDuration(i, duration);
	return i;
}

// At most one live layer is started per activity here: one already playing is answered as it
// stands, neither restarted nor given the new autokill choice.
int CBaseAnimatingOverlay::AddGesture(Activity activity, bool bAutoKill)
{
	const int playing = FindGestureLayer(activity);
	if (playing != -1)
		return playing;
	// Sequence 0 is the model's reference pose, never a gesture.
	const int sequence = SelectSequenceForActivity(activity);
	if (sequence <= 0)
	{
		const char *pszActivity = CAI_BaseNPC::GetActivityName(activity);
		DevMsg("CBaseAnimatingOverlay::AddGesture:  model %s missing activity %s\n", STRING(GetModelName()),
			   pszActivity ? pszActivity : "(unnamed)");
		return -1;
	}
	const int i = AddGestureSequence(sequence, bAutoKill);
	// Set after the start, because AddLayerForSequence resets the activity to ACT_INVALID.
	if (CAnimationLayer *pLayer = ActiveLayer(i))
		pLayer->m_nActivity = activity;
	return i;
}

// A gesture that was already playing is also retimed to the new duration, since AddGesture answers
// its layer.
int CBaseAnimatingOverlay::AddGestureWithDuration(Activity activity, float duration, bool bAutoKill)
{
	const int i = AddGesture(activity, bAutoKill);
	SetLayerDuration(i, duration);
	return i;
}

// Rewinds a playing gesture in its slot, leaving its weight, rate and order alone. The autokill
// choice matters only when the gesture has to be added.
void CBaseAnimatingOverlay::RestartGesture(Activity activity, bool bAddIfMissing, bool bAutoKill)
{
	const int i = FindGestureLayer(activity);
	if (i == -1)
	{
		if (bAddIfMissing)
			AddGesture(activity, bAutoKill);
		return;
	}
	m_AnimOverlay[i].m_flCycle = 0.0f;
	m_AnimOverlay[i].m_flPrevCycle = 0.0f;
	NetworkStateChanged();
}

int CBaseAnimatingOverlay::FindGestureLayer(Activity activity)
{
	// Layers started from a plain sequence carry ACT_INVALID, so a search for it would match
	// unrelated layers.
	if (activity == ACT_INVALID)
		return -1;
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
	{
		const CAnimationLayer &layer = m_AnimOverlay[i];
		// A layer already told to die does not count, so a gesture can be started anew in another
		// slot while its old layer fades out.
		if (layer.IsActive() && !layer.IsKillMe() && layer.m_nActivity == activity)
			return i;
	}
	return -1;
}

void CBaseAnimatingOverlay::RemoveGesture(Activity activity)
{
	const int i = FindGestureLayer(activity);
	if (i != -1)
		FadeOutLayer(i, GESTURE_FADE_TIME);
}

// Fades every active layer, including those started from a plain sequence rather than an activity.
void CBaseAnimatingOverlay::RemoveAllGestures()
{
	for (CAnimationLayer &layer : m_AnimOverlay)
	{
		if (!layer.IsActive())
			continue;
		// The rate is weight per second, so each layer takes the same time whatever its weight:
		// 0.5 / 0.2 gives 2.5 per second.
		layer.m_flKillRate = layer.m_flWeight / GESTURE_FADE_TIME;
		layer.m_flKillDelay = 0.0f;
		layer.KillMe();
	}
}

// Only marks the layer and sets its fade; UpdateLayer waits out the delay, lowers the weight and
// finally clears the slot.
void CBaseAnimatingOverlay::FadeOutLayer(int layer, float fadeTime, float delay)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	// Without a fade time the rate of 100 per second takes a full weight to 0 in one update of
	// 0.01 s or more.
	pLayer->m_flKillRate = fadeTime > 0.0f ? pLayer->m_flWeight / fadeTime : 100.0f;
	pLayer->m_flKillDelay = delay;
	pLayer->KillMe();
}

// Frees the slot at once, without a fade. The list keeps its size, so other layers' indices and
// references to them stay valid.
void CBaseAnimatingOverlay::ClearLayer(int layer)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	// Closes the gap the layer leaves. This must come before Init, since the loop still reads the
	// layer's order.
	for (CAnimationLayer &other : m_AnimOverlay)
	{
		if (other.IsActive() && other.m_nOrder > pLayer->m_nOrder)
			--other.m_nOrder;
	}
	pLayer->Init();
	NetworkStateChanged();
}

// Takes the layer out of the order, finds its place for the new priority and inserts it there.
// With A at 0 and B at 1 (both priority 0) and C at 2 (priority 5), giving A priority 5 moves B to
// 0 and C to 1, and A ends at 2.
void CBaseAnimatingOverlay::SetLayerPriority(int layer, int priority)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer || pLayer->m_nPriority == priority)
		return;
	for (CAnimationLayer &other : m_AnimOverlay)
	{
		if (other.IsActive() && other.m_nOrder > pLayer->m_nOrder)
			--other.m_nOrder;
	}
	int newOrder = 0;
	for (const CAnimationLayer &other : m_AnimOverlay)
	{
		// The layer itself is left out here and in the next loop, because its order is still the
		// old one until the end.
		if (&other != pLayer && other.IsActive() && other.m_nPriority <= priority)
			newOrder = std::max(newOrder, other.m_nOrder + 1);
	}
	newOrder = std::min(newOrder, static_cast<int>(CAnimationLayer::ORDER_NONE));
	for (CAnimationLayer &other : m_AnimOverlay)
	{
		if (&other != pLayer && other.IsActive() && other.m_nOrder >= newOrder &&
			other.m_nOrder < CAnimationLayer::ORDER_NONE)
			++other.m_nOrder;
	}
	pLayer->m_nOrder = newOrder;
	pLayer->m_nPriority = priority;
	pLayer->MarkAccessed();
	NetworkStateChanged();
}

void CBaseAnimatingOverlay::SetLayerCycle(int layer, float cycle)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	// Only a non-looping cycle is held to 0..1; a looping one is stored as given.
	if (!pLayer->m_bLooping)
		cycle = std::clamp(cycle, 0.0f, 1.0f);
	SetNetworked(pLayer->m_flCycle, cycle);
	pLayer->MarkAccessed();
}

void CBaseAnimatingOverlay::SetLayerCycleAndPrevious(int layer, float cycle, float prevCycle)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	if (!pLayer->m_bLooping)
	{
		cycle = std::clamp(cycle, 0.0f, 1.0f);
		prevCycle = std::clamp(prevCycle, 0.0f, 1.0f);
	}
	SetNetworked(pLayer->m_flCycle, cycle);
	SetNetworked(pLayer->m_flPrevCycle, prevCycle);
	// Moves the event check point along with the previous cycle, so it does not stay where the
	// layer was playing before the jump.
	pLayer->m_flLastEventCheck = prevCycle;
	pLayer->MarkAccessed();
}

float CBaseAnimatingOverlay::GetLayerCycle(int layer) const
{
	const CAnimationLayer *pLayer = ActiveLayer(layer);
	return pLayer ? pLayer->m_flCycle : 0.0f;
}

// A weight of 0 hides the layer from the pose but does not free it: it stays active and keeps its
// slot until it is killed or cleared.
void CBaseAnimatingOverlay::SetLayerWeight(int layer, float weight)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	SetNetworked(pLayer->m_flWeight, std::clamp(weight, 0.0f, 1.0f));
	pLayer->MarkAccessed();
}

float CBaseAnimatingOverlay::GetLayerWeight(int layer) const
{
	const CAnimationLayer *pLayer = ActiveLayer(layer);
	return pLayer ? pLayer->m_flWeight : 0.0f;
}

void CBaseAnimatingOverlay::SetLayerPlaybackRate(int layer, float rate)
{
	if (CAnimationLayer *pLayer = ActiveLayer(layer))
		pLayer->m_flPlaybackRate = rate;
}

void CBaseAnimatingOverlay::SetLayerBlendIn(int layer, float blendIn)
{
	if (CAnimationLayer *pLayer = ActiveLayer(layer))
		pLayer->m_flBlendIn = blendIn;
}

void CBaseAnimatingOverlay::SetLayerBlendOut(int layer, float blendOut)
{
	if (CAnimationLayer *pLayer = ActiveLayer(layer))
		pLayer->m_flBlendOut = blendOut;
}

void CBaseAnimatingOverlay::SetLayerLooping(int layer, bool bLooping)
{
	if (CAnimationLayer *pLayer = ActiveLayer(layer))
		pLayer->m_bLooping = bLooping;
}

void CBaseAnimatingOverlay::SetLayerAutokill(int layer, bool bAutokill)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	if (bAutokill)
		pLayer->m_fFlags |= CAnimationLayer::STATE_AUTOKILL;
	else
		pLayer->m_fFlags &= ~CAnimationLayer::STATE_AUTOKILL;
}

// OnRestore clears a layer with this flag instead of resuming it after a load.
void CBaseAnimatingOverlay::SetLayerNoRestore(int layer, bool bNoRestore)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return;
	if (bNoRestore)
		pLayer->m_fFlags |= CAnimationLayer::STATE_NOT_RESTORED;
	else
		pLayer->m_fFlags &= ~CAnimationLayer::STATE_NOT_RESTORED;
}

int CBaseAnimatingOverlay::GetLayerActivity(int layer) const
{
	const CAnimationLayer *pLayer = ActiveLayer(layer);
	return pLayer ? pLayer->m_nActivity : -1;
}

int CBaseAnimatingOverlay::GetLayerSequence(int layer) const
{
	const CAnimationLayer *pLayer = ActiveLayer(layer);
	return pLayer ? pLayer->m_nSequence : -1;
}

void CBaseAnimatingOverlay::SetLayerDuration(int layer, float duration)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	// A 2 s sequence asked to last 4 s gets rate 0.5. The rate is worked out once, from the
	// sequence's length at this moment; a duration of 0 or less leaves it alone.
	if (pLayer && duration > 0.0f)
		pLayer->m_flPlaybackRate = SequenceDuration(pLayer->m_nSequence) / duration;
}

// The time left rather than the full length: a 2 s sequence at cycle 0.25 and rate 0.5 answers 2 *
// 0.75 / 0.5 = 3 s. A stopped layer would divide by zero, so it answers the sequence's whole
// length.
float CBaseAnimatingOverlay::GetLayerDuration(int layer)
{
	CAnimationLayer *pLayer = ActiveLayer(layer);
	if (!pLayer)
		return 0.0f;
	const float duration = SequenceDuration(pLayer->m_nSequence);
	if (pLayer->m_flPlaybackRate == 0.0f)
		return duration;
	return duration * (1.0f - pLayer->m_flCycle) / pLayer->m_flPlaybackRate;
}

void CBaseAnimatingOverlay::StudioFrameAdvance()
{
	// Read before the base advance, which uses up the time since the last one; read afterwards,
	// the layers would not step by the same interval as the base sequence.
	const float interval = GetAnimationInterval();
	BaseClass::StudioFrameAdvance();
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
		UpdateLayer(i, interval);
	if (!PrintsSequenceDebug())
		return;
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
	{
		if (m_AnimOverlay[i].IsActive())
			PrintLayer(" ", i);
	}
}

// The index is not checked, so the caller must pass a slot in the list.
void CBaseAnimatingOverlay::PrintLayer(const char *pszPrefix, int layer)
{
	const CAnimationLayer &record = m_AnimOverlay[layer];
	Msg("%s%d (%d): %s : %5.3f (%.3f)\n", pszPrefix, layer, record.m_nOrder, SequenceName(record.m_nSequence),
		record.m_flCycle, record.m_flWeight);
}

// One step of a slot's life. A killed layer first waits out its delay, then loses weight, and is
// freed in the update after its weight reached 0. With weight 1, rate 5 and an interval of 0.1 s
// it goes to 0.5, then 0, and the third update removes it.
void CBaseAnimatingOverlay::UpdateLayer(int i, float interval)
{
	CAnimationLayer &layer = m_AnimOverlay[i];
	if (!layer.IsActive())
	{
		// The removed mark lasts until the next update, which makes the slot free for
		// AllocateLayer again.
		if (layer.IsRemovedThisFrame())
		{
			layer.ClearRemovedThisFrame();
		}
		else if (layer.m_flWeight > 0.0f)
		{
			// An inactive slot that still carries weight would be blended by ComputeLocalPose,
			// which tests only the weight, so it is reset.
			layer.Init();
			layer.MarkRemovedThisFrame();
			NetworkStateChanged();
		}
		return;
	}
	if (layer.IsKillMe())
	{
		if (layer.m_flKillDelay > 0.0f)
		{
			// The upper bound cuts long delays on the first update: a delay of 5 s becomes 1 s.
			// The update that brings the delay to 0 does not fade yet.
			layer.m_flKillDelay = std::clamp(layer.m_flKillDelay - interval, 0.0f, MAX_KILL_DELAY);
		}
		else if (layer.m_flWeight == 0.0f)
		{
			if (PrintsSequenceDebug())
				PrintLayer("removing ", i);
			// The reference to the layer is still good after this call, because ClearLayer resets
			// the slot without resizing the list.
			ClearLayer(i);
			layer.MarkRemovedThisFrame();
			return;
		}
		else
		{
			// The clamp makes the weight land on exactly 0, which the removal test above compares
			// against.
			layer.m_flWeight = std::clamp(layer.m_flWeight - interval * layer.m_flKillRate, 0.0f, 1.0f);
		}
	}
	// Reached by fading layers too, so a gesture keeps moving while it fades out.
	layer.AdvanceFrame(interval, *this);
	if (layer.m_bSequenceFinished && layer.IsAutokill())
	{
		// Takes the finished layer out of the pose at once; a later update finds it killed with
		// weight 0 and frees the slot.
		layer.m_flWeight = 0.0f;
		layer.KillMe();
	}
	NetworkStateChanged();
}

void CBaseAnimatingOverlay::OnRestore()
{
	// An active layer's restored order is held to 0 .. ORDER_NONE, the orders
	// sent and the ones a new layer's order is counted on from.
	for (CAnimationLayer &layer : m_AnimOverlay)
	{
		if (!layer.IsActive())
			layer.m_nOrder = CAnimationLayer::ORDER_NONE;
		else
			layer.m_nOrder = std::clamp(layer.m_nOrder, 0, static_cast<int>(CAnimationLayer::ORDER_NONE));
	}
	// Without a model no sequence can be checked, so the layers are kept rather than all dropped
	// as invalid.
	const bool bHasModel = GetStudioHeader() != nullptr;
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
	{
		const CAnimationLayer &layer = m_AnimOverlay[i];
		const bool bDropped = layer.IsActive() && (layer.m_fFlags & CAnimationLayer::STATE_NOT_RESTORED);
		// ClearLayer shifts the other layers' orders, so it runs only after the loop above has
		// brought them into range. It does nothing for inactive slots, whatever sequence they
		// hold.
		if (bDropped || (bHasModel && !IsValidSequence(layer.m_nSequence)))
			ClearLayer(i);
	}
	BaseClass::OnRestore();
}

// The base sequence's events go out before those of the layers, all to the same handler.
void CBaseAnimatingOverlay::FireAnimationEvents(CBaseAnimating *pHandler)
{
	BaseClass::FireAnimationEvents(pHandler);
	for (CAnimationLayer &layer : m_AnimOverlay)
	{
		if (layer.IsActive())
			layer.FireAnimationEvents(pHandler, *this);
	}
}

// Builds the whole local pose: the reset pose, the base sequence at full weight, then each layer
// by its own weight, all using the entity's one set of pose parameters. Without a model the arrays
// are left untouched.
void CBaseAnimatingOverlay::ComputeLocalPose(Vector *pos, Quaternion *q, int boneMask)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	const float now = CurrentTime();
	Studio_ResetPose(*pStudioHdr, pos, q);
	// Only the base sequence is given the IK state; the layers below are blended without it.
	Studio_LayerSequence(*pStudioHdr, m_pIk, pos, q, m_nSequence, m_flCycle, m_flPoseParameter, boneMask, 1.0f, now);
	for (const CAnimationLayer &layer : m_AnimOverlay)
	{
		if (layer.m_flWeight > 0.0f)
			Studio_LayerSequence(*pStudioHdr, pos, q, layer.m_nSequence, layer.m_flCycle, m_flPoseParameter, boneMask,
								 layer.m_flWeight, now);
	}
	// Comes last, so the autoplay sequences and bone controllers act on the pose with the layers
	// already in it.
	ApplyAutoplayAndControllers(*pStudioHdr, pos, q, boneMask);
}

// CBaseAnimatingOverlay: an animated entity that plays overlay layers (a
// gesture over a walk) on top of its main sequence. It keeps the list of
// layers by number, orders them by priority, advances, fades and retires them
// each frame and sends at most MAX_OVERLAYS of them to the client.
#pragma once

#include "dlls/entities/animation/animationlayer.h"
#include "dlls/entities/animation/baseanimating.h"
#include "game_shared/animation/animationlimits.h"
#include "ostrum1/containers/utlvector.h"

class CBaseAnimatingOverlay : public CBaseAnimating
{
public:
	CLASS_ALIASES(CBaseAnimatingOverlay, CBaseAnimating);
	DATADESC_DECLARE();
	PREDDESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void StudioFrameAdvance() override;
	void OnRestore() override;
	// The main sequence's events, then each active layer's in layer order.
	void FireAnimationEvents(CBaseAnimating *pHandler) override;
	// The main sequence's pose with every weighted layer blended over it in layer order.
	void ComputeLocalPose(Vector *pos, Quaternion *q, int boneMask) override;

	// The most layers the list holds: far above what any entity plays at once
	// (only MAX_OVERLAYS of them reach the client), it keeps a scene that
	// starts gestures without end from growing the list and the cost of each
	// allocation and frame with it.
	static constexpr int MAX_LAYER_COUNT = 256;

	// Grows the list with initialised layers or drops layers from its end.
	void SetLayerCount(int count);
	int GetNumAnimOverlays() const { return m_AnimOverlay.Count(); }
	// The layer of the index clamped to the list; null while there is no layer.
	CAnimationLayer *GetLayerClamped(int index);
	// Storage for count layers in the list at nMemberOffset of the entity, the
	// slots past its length initialised; the length stays.
	static void EnsureLayerCapacity(void *pEntity, int nMemberOffset, int count);

	// Starting layers; each answers the layer's number, -1 when none started.
	// A free layer (a free one remains after it while the list is below
	// MAX_LAYER_COUNT), ordered after every active layer of the same or a lower
	// priority; active with nothing else set. -1, with nothing changed, when
	// no layer is free and the list is full.
	int AllocateLayer(int priority);
	// A layer playing the sequence from its start at full weight.
	int AddLayerForSequence(int sequence, int priority);
	int AddGestureSequence(int sequence, bool bAutoKill = true);
	int AddGestureSequenceWithDuration(int sequence, float duration, bool bAutoKill = true);
	// The layer already playing the activity, or a new one with the model's sequence for it.
	int AddGesture(Activity activity, bool bAutoKill = true);
	int AddGestureWithDuration(Activity activity, float duration, bool bAutoKill = true);
	// Plays the activity's layer from its start again; adds it when asked and missing.
	void RestartGesture(Activity activity, bool bAddIfMissing = true, bool bAutoKill = true);

	// Gestures by activity.
	int FindGestureLayer(Activity activity);
	bool IsPlayingGesture(Activity activity) { return FindGestureLayer(activity) != -1; }
	void RemoveGesture(Activity activity);
	void RemoveAllGestures();

	// Ending layers: a fade to weight 0 over the fade time after the delay, or at once.
	void FadeOutLayer(int layer, float fadeTime, float delay = 0.0f);
	void ClearLayer(int layer);

	// Layer settings; out-of-range numbers and inactive layers are ignored,
	// a priority change orders the layer after every active layer of the same
	// or a lower priority (orders that reach 15 mean none),
	// and the getters answer 0 (-1 for the activity and the sequence).
	bool IsValidLayer(int layer) const;
	void SetLayerPriority(int layer, int priority);
	void SetLayerCycle(int layer, float cycle);
	void SetLayerCycleAndPrevious(int layer, float cycle, float prevCycle);
	float GetLayerCycle(int layer) const;
	void SetLayerWeight(int layer, float weight);
	float GetLayerWeight(int layer) const;
	void SetLayerPlaybackRate(int layer, float rate);
	void SetLayerBlendIn(int layer, float blendIn);
	void SetLayerBlendOut(int layer, float blendOut);
	void SetLayerLooping(int layer, bool bLooping);
	void SetLayerAutokill(int layer, bool bAutokill);
	void SetLayerNoRestore(int layer, bool bNoRestore);
	int GetLayerActivity(int layer) const;
	int GetLayerSequence(int layer) const;
	// Sets the layer's rate so its sequence plays through in the duration.
	void SetLayerDuration(int layer, float duration);
	// The time the layer has left at its rate; its sequence's duration at rate 0.
	float GetLayerDuration(int layer);

	CUtlVector<CAnimationLayer> m_AnimOverlay;

private:
	// The active layer of the number; null otherwise.
	CAnimationLayer *ActiveLayer(int layer);
	const CAnimationLayer *ActiveLayer(int layer) const;
	void UpdateLayer(int layer, float interval);
	// The layer's line of the "ai_sequence_debug" print, after the prefix.
	void PrintLayer(const char *pszPrefix, int layer);
};

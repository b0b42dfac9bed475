// CAnimationLayer: one overlay layer of an animated entity, a sequence played
// over the main one with its own cycle, rate and weight, and the flags that
// carry it from start through its fade-out to removal.
#pragma once

#include "game_shared/animation/activity.h"
#include "game_shared/datadesc/datadesc.h"

class CBaseAnimating;

struct CAnimationLayer
{
	CLASS_ALIASES_ROOT(CAnimationLayer);
	// The description the layer list is saved with; a plain record, without a
	// virtual table, so the list's storage is sent as it lies.
	static datadescmap_t m_DataMap;
	datadescmap_t *GetDataDescMap() const;
	static datadescmap_t *SetUpDataDescMap();

	// Layer flags (m_fFlags).
	enum
	{
		// The layer plays.
		STATE_ACTIVE = 0x1,
		// Starts its own removal when its sequence finishes.
		STATE_AUTOKILL = 0x2,
		// Fading out: removed when its weight reaches 0.
		STATE_TO_REMOVE = 0x4,
		// Dropped when a saved game is restored.
		STATE_NOT_RESTORED = 0x8,
		// Removed during this frame's update: not reused before the next, so the removal reaches the client.
		STATE_REMOVED_THIS_FRAME = 0x20,
	};
	// The blending order of a layer that takes no part.
	static constexpr int ORDER_NONE = 15;
	// How long a layer may go untouched before game code counts as having abandoned it.
	static constexpr float ABANDON_TIME = 0.2f;

	// Resets the layer: inactive, cycle and weight 0, rate 1, kill rate 100,
	// no activity, order none, last access now. Looping, the blend ramps and
	// the event cursor keep their values.
	void Init();
	void MarkAccessed();

	bool IsActive() const { return (m_fFlags & STATE_ACTIVE) != 0; }
	bool IsAutokill() const { return (m_fFlags & STATE_AUTOKILL) != 0; }
	bool IsKillMe() const { return (m_fFlags & STATE_TO_REMOVE) != 0; }
	bool IsRemovedThisFrame() const { return (m_fFlags & STATE_REMOVED_THIS_FRAME) != 0; }
	void KillMe() { m_fFlags |= STATE_TO_REMOVE; }
	void MarkRemovedThisFrame() { m_fFlags |= STATE_REMOVED_THIS_FRAME; }
	void ClearRemovedThisFrame() { m_fFlags &= ~STATE_REMOVED_THIS_FRAME; }
	bool HasBlendRamp() const { return m_flBlendIn != 0.0f || m_flBlendOut != 0.0f; }
	// Active, neither autokill nor being killed, and untouched for more than ABANDON_TIME.
	bool IsAbandoned() const;

	// Moves the cycle on by the interval at the owner's cycle rate of the
	// layer's sequence times the layer's rate, wrapping a looping layer and
	// holding a finished one at 1, then weighs it by its blend ramps.
	void AdvanceFrame(float interval, CBaseAnimating &owner);
	// Hands the events the layer's cycle passed since its last dispatch to the
	// handler, timed by the owner's clock.
	void FireAnimationEvents(CBaseAnimating *pHandler, CBaseAnimating &owner);

	int m_fFlags = 0;
	bool m_bSequenceFinished = false;
	bool m_bLooping = false;
	int m_nSequence = 0;
	float m_flCycle = 0.0f;
	float m_flPrevCycle = 0.0f;
	float m_flPlaybackRate = 1.0f;
	float m_flWeight = 0.0f;
	float m_flBlendIn = 0.0f;
	float m_flBlendOut = 0.0f;
	float m_flKillRate = 100.0f;
	float m_flKillDelay = 0.0f;
	int m_nActivity = ACT_INVALID;
	int m_nPriority = 0;
	int m_nOrder = ORDER_NONE;
	float m_flLastEventCheck = 0.0f;
	float m_flLastAccess = 0.0f;
};

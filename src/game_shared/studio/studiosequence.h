// The sequences of a model file with their events, automatic layers and IK
// locks, and the pose parameters their blend axes follow.
#pragma once

#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

struct StudioHeader_t;

// Sequence flags (StudioSequence_t::m_nFlags).
// The cycle wraps.
constexpr int STUDIO_LOOPING = 0x1;
// Snap: a change to this sequence does not blend out of the one before.
constexpr int STUDIO_SEQ_SNAP = 0x2;
// Additive: the sequence's pose is added to the pose below it.
constexpr int STUDIO_SEQ_DELTA = 0x4;
// Autoplay: played on every pose at real time.
constexpr int STUDIO_SEQ_AUTOPLAY = 0x8;
// Post-additive: the additive rotation is applied after the pose below.
constexpr int STUDIO_SEQ_POST_ADDITIVE = 0x10;
// Real time: the cycle comes from the time, not from the entity.
constexpr int STUDIO_SEQ_REALTIME = 0x100;
// A same-named sequence of a later included model replaces it.
constexpr int STUDIO_PLACEHOLDER = 0x800;
// Set at run time once the activity name is resolved.
constexpr int STUDIO_ACTIVITY_RESOLVED = 0x1000;
// Set at run time once the events' names are resolved.
constexpr int STUDIO_EVENTS_INDEXED = 0x2000;

constexpr int STUDIO_EVENT_OPTIONS_SIZE = 64;

struct StudioEvent_t
{
	float m_flCycle;
	int m_nEvent;
	int m_nType; // the event type flags, ANIMEVENT_* (animation/eventregistry.h)
	char m_szOptions[STUDIO_EVENT_OPTIONS_SIZE];
	int m_nNameOffset;

	const char *Name() const { return StudioText(this, m_nNameOffset); }
};
static_assert(sizeof(StudioEvent_t) == 80);
static_assert(offsetof(StudioEvent_t, m_nNameOffset) == 76);

// Automatic layer flags (StudioAutoLayer_t::m_nFlags).
// The ramp is smoothed (3t^2 - 2t^3) before it weights the layer.
constexpr int STUDIO_AUTOLAYER_SPLINE = 0x40;
// Past the tail the weight becomes a cross-fade against the parent's weight.
constexpr int STUDIO_AUTOLAYER_CROSSFADE = 0x80;
// The ramp alone is the weight, the parent's weight left out.
constexpr int STUDIO_AUTOLAYER_NO_BLEND = 0x200;

struct StudioAutoLayer_t
{
	int m_nSequence; // local to the owning model
	int m_nFlags;
	float m_flStart; // cycles of the parent sequence
	float m_flPeak;
	float m_flTail;
	float m_flEnd;
};
static_assert(sizeof(StudioAutoLayer_t) == 24);

// A lock of an IK chain, of a sequence or of the model's autoplay set.
struct StudioIKLock_t
{
	int m_nChain;
	float m_flPositionWeight;
	float m_flLocalRotationWeight;
	int m_nUnread12[5];
};
static_assert(sizeof(StudioIKLock_t) == 32);

struct StudioPoseParam_t
{
	int m_nNameOffset;
	int m_nFlags;
	float m_flStart;
	float m_flEnd;
	float m_flLoop; // 0 for a non-looping parameter, else the range after which the value repeats

	const char *Name() const { return StudioText(this, m_nNameOffset); }
};
static_assert(sizeof(StudioPoseParam_t) == 20);

struct StudioSequence_t
{
	int m_nBaseOffset; // back to the header
	int m_nLabelOffset;
	int m_nActivityNameOffset;
	int m_nFlags;
	int m_nActivity; // resolved at run time
	int m_nActivityWeight;
	int m_nEvents;
	int m_nEventOffset;
	Vector m_vecBoxMin;
	Vector m_vecBoxMax;
	int m_nBlends;
	int m_nAnimIndexOffset; // the blend grid: groupsize0 * groupsize1 shorts
	int m_nUnread64;
	int m_nGroupSize[2];
	int m_nParamIndex[2]; // -1 for none
	float m_flParamStart[2];
	float m_flParamEnd[2];
	int m_nUnread100;
	float m_flFadeInTime;
	float m_flFadeOutTime;
	int m_nEntryNode; // 1-based; 0 none
	int m_nExitNode;
	int m_nNodeFlags; // not 0: may also be played from the exit node to the entry node
	int m_nUnread124[5];
	int m_nIKRules; // per blended animation
	int m_nAutoLayers;
	int m_nAutoLayerOffset;
	int m_nBoneWeightOffset; // one float per bone of the sequence's model
	int m_nPoseKeyOffset;	 // 0 when absent
	int m_nIKLocks;
	int m_nIKLockOffset;
	int m_nKeyValueOffset;
	int m_nKeyValueSize; // 0: none
	int m_nUnused180[8];

	const StudioHeader_t &Header() const { return *StudioOffset<StudioHeader_t>(this, m_nBaseOffset); }
	const char *Label() const { return StudioText(this, m_nLabelOffset); }
	const char *ActivityName() const { return StudioText(this, m_nActivityNameOffset); }
	const StudioEvent_t &Event(int i) const { return StudioArrayRecord<StudioEvent_t>(this, m_nEventOffset, m_nEvents, i); }
	const StudioAutoLayer_t &AutoLayer(int i) const
	{
		return StudioArrayRecord<StudioAutoLayer_t>(this, m_nAutoLayerOffset, m_nAutoLayers, i);
	}
	const StudioIKLock_t &IKLock(int i) const { return StudioArrayRecord<StudioIKLock_t>(this, m_nIKLockOffset, m_nIKLocks, i); }
	// Grid size along an axis, at least 1; 1 for an axis other than 0 and 1.
	int GroupSize(int nAxis) const
	{
		if (nAxis < 0 || nAxis > 1)
			return 1;
		return m_nGroupSize[nAxis] > 1 ? m_nGroupSize[nAxis] : 1;
	}
	// The animation (local to the sequence's model) of grid entry (x, y), each
	// number clamped into the grid.
	int Anim(int x, int y) const;
	// The sequence's weight of a bone of its model; 0 outside the model's bones.
	float Weight(int nBone) const;
	// The pose key of grid column x of an axis; 0 when the sequence has none.
	float PoseKey(int nAxis, int x) const;
	// The key-value text, null when the sequence has none.
	const char *KeyValueText() const { return m_nKeyValueSize > 0 ? StudioText(this, m_nKeyValueOffset) : nullptr; }
};
static_assert(sizeof(StudioSequence_t) == 212);
static_assert(offsetof(StudioSequence_t, m_nActivity) == 16);
static_assert(offsetof(StudioSequence_t, m_nEventOffset) == 28);
static_assert(offsetof(StudioSequence_t, m_vecBoxMin) == 32);
static_assert(offsetof(StudioSequence_t, m_vecBoxMax) == 44);
static_assert(offsetof(StudioSequence_t, m_nAnimIndexOffset) == 60);
static_assert(offsetof(StudioSequence_t, m_nGroupSize) == 68);
static_assert(offsetof(StudioSequence_t, m_nParamIndex) == 76);
static_assert(offsetof(StudioSequence_t, m_flParamStart) == 84);
static_assert(offsetof(StudioSequence_t, m_flParamEnd) == 92);
static_assert(offsetof(StudioSequence_t, m_flFadeInTime) == 104);
static_assert(offsetof(StudioSequence_t, m_nEntryNode) == 112);
static_assert(offsetof(StudioSequence_t, m_nNodeFlags) == 120);
static_assert(offsetof(StudioSequence_t, m_nIKRules) == 144);
static_assert(offsetof(StudioSequence_t, m_nAutoLayerOffset) == 152);
static_assert(offsetof(StudioSequence_t, m_nBoneWeightOffset) == 156);
static_assert(offsetof(StudioSequence_t, m_nPoseKeyOffset) == 160);
static_assert(offsetof(StudioSequence_t, m_nIKLockOffset) == 168);
static_assert(offsetof(StudioSequence_t, m_nKeyValueSize) == 176);

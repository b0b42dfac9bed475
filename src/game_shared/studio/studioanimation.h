// The animations of a model file: their descriptors, the per-bone records and
// value streams they point to, their movement pieces and IK rules.
#pragma once

#include "game_shared/studio/studiopackedforms.h"
#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>
#include <cstdint>

struct StudioHeader_t;

// Animation flags (StudioAnimation_t::m_nFlags).
// Additive: the animation holds changes to add to a pose, not a pose.
constexpr int STUDIO_ANIMATION_DELTA = 0x4;
// Every channel of every bone is zero.
constexpr int STUDIO_ANIMATION_ALL_ZERO = 0x20;

struct StudioMovement_t
{
	int m_nEndFrame;
	int m_nMotionFlags;
	float m_flStartVelocity;
	float m_flEndVelocity;
	float m_flYaw; // degrees, at the end frame
	Vector m_vecDirection;
	Vector m_vecPosition; // at the end frame
};
static_assert(sizeof(StudioMovement_t) == 44);
static_assert(offsetof(StudioMovement_t, m_vecPosition) == 32);

// IK rule kinds.
constexpr int IK_SELF = 1;
constexpr int IK_WORLD = 2;
constexpr int IK_GROUND = 3;
constexpr int IK_RELEASE = 4;
constexpr int IK_ATTACHMENT = 5;
constexpr int IK_UNLATCH = 6;

// The number of IK goal slots a pose drives.
constexpr int MAX_IK_GOAL_SLOTS = 12;

struct StudioIKError_t
{
	Vector m_vecPosition;
	Quaternion m_qRotation;
};
static_assert(sizeof(StudioIKError_t) == 28);

// Six scales (position x, y, z, rotation x, y, z in radians) and six value
// streams at offsets from the record's start.
struct StudioIKErrorPacked_t
{
	float m_flScale[6];
	std::int16_t m_nStreamOffset[6];

	const StudioAnimValue_t *Stream(int i) const
	{
		return (i >= 0 && i < 6 && m_nStreamOffset[i] > 0) ? StudioOffset<StudioAnimValue_t>(this, m_nStreamOffset[i]) : nullptr;
	}
};
static_assert(sizeof(StudioIKErrorPacked_t) == 36);

struct StudioIKRule_t
{
	int m_nUnread0;
	int m_nType;
	int m_nChain;
	int m_nBone;
	int m_nSlot; // the goal slot that ground and attachment rules drive
	float m_flHeight;
	float m_flRadius;
	float m_flFloor;
	Vector m_vecPosition;
	Quaternion m_qRotation;
	int m_nCompressedErrorOffset; // 0 for none
	int m_nUnused64;
	int m_nErrorStartFrame;
	int m_nErrorOffset; // 0 for none
	float m_flStart;
	float m_flPeak;
	float m_flTail;
	float m_flEnd;
	float m_flUnused92;
	float m_flContact;
	float m_flDrop;
	float m_flTop;
	int m_nUnused108[3];
	int m_nAttachmentNameOffset;
	int m_nUnused124[7];

	const StudioIKErrorPacked_t *CompressedError() const
	{
		return m_nCompressedErrorOffset ? StudioOffset<StudioIKErrorPacked_t>(this, m_nCompressedErrorOffset) : nullptr;
	}
	const StudioIKError_t *Error() const
	{
		return m_nErrorOffset ? StudioOffset<StudioIKError_t>(this, m_nErrorOffset) : nullptr;
	}
	const char *AttachmentName() const { return StudioText(this, m_nAttachmentNameOffset); }
};
static_assert(sizeof(StudioIKRule_t) == 152);
static_assert(offsetof(StudioIKRule_t, m_nSlot) == 16);
static_assert(offsetof(StudioIKRule_t, m_vecPosition) == 32);
static_assert(offsetof(StudioIKRule_t, m_qRotation) == 44);
static_assert(offsetof(StudioIKRule_t, m_nCompressedErrorOffset) == 60);
static_assert(offsetof(StudioIKRule_t, m_nErrorStartFrame) == 68);
static_assert(offsetof(StudioIKRule_t, m_nErrorOffset) == 72);
static_assert(offsetof(StudioIKRule_t, m_flStart) == 76);
static_assert(offsetof(StudioIKRule_t, m_flContact) == 96);
static_assert(offsetof(StudioIKRule_t, m_flTop) == 104);
static_assert(offsetof(StudioIKRule_t, m_nAttachmentNameOffset) == 120);

// Per-bone record flags (StudioBoneAnim_t::m_nFlags), and the bone number
// that also ends a chain of records.
// Raw position: one packed position for every frame.
constexpr int STUDIO_BONEANIM_PACKED_POSITION = 0x01;
// Raw rotation: one packed rotation for every frame.
constexpr int STUDIO_BONEANIM_PACKED_ROTATION = 0x02;
// Animated position: a value stream for each position channel.
constexpr int STUDIO_BONEANIM_POSITION_STREAMS = 0x04;
// Animated rotation: a value stream for each rotation channel.
constexpr int STUDIO_BONEANIM_ROTATION_STREAMS = 0x08;
// Additive: the values are changes, not added to the bone's default pose.
constexpr int STUDIO_BONEANIM_DELTA = 0x10;
// The bone number that ends a chain of per-bone records.
constexpr int STUDIO_BONEANIM_CHAIN_END = 255;

// The kinds of data after a per-bone record's head, in their order; each is
// present when its flag is set.
enum StudioBoneAnimData_t
{
	STUDIO_BONEANIMDATA_PACKED_ROTATION, // a CompressedQuaternion48
	STUDIO_BONEANIMDATA_PACKED_POSITION, // a CompressedVector48
	STUDIO_BONEANIMDATA_ROTATION_STREAMS, // three stream offsets
	STUDIO_BONEANIMDATA_POSITION_STREAMS, // three stream offsets
	STUDIO_BONEANIMDATA_END // past the last kind: where the data ends
};

// Where data of kind nKind starts after the head of a record with these flags.
constexpr int StudioBoneAnimDataStart(int nFlags, int nKind)
{
	constexpr int KIND_FLAGS[] = {STUDIO_BONEANIM_PACKED_ROTATION, STUDIO_BONEANIM_PACKED_POSITION, STUDIO_BONEANIM_ROTATION_STREAMS, STUDIO_BONEANIM_POSITION_STREAMS};
	constexpr int KIND_SIZE = 6; // a packed value or three shorts
	int nStart = 0;
	for (int i = 0; i < nKind; ++i)
	{
		if (nFlags & KIND_FLAGS[i])
			nStart += KIND_SIZE;
	}
	return nStart;
}

// One animated bone of an animation: a link of a chain sorted by bone number.
struct StudioBoneAnim_t
{
	std::uint8_t m_nBone;
	std::uint8_t m_nFlags;
	std::int16_t m_nNextOffset; // 0 ends the chain

	const StudioBoneAnim_t *Next() const
	{
		return m_nNextOffset ? StudioOffset<StudioBoneAnim_t>(this, m_nNextOffset) : nullptr;
	}
	const unsigned char *Data() const { return reinterpret_cast<const unsigned char *>(this + 1); }
	const CompressedQuaternion48 *RawRotation() const;
	const CompressedVector48 *RawPosition() const;
	// The value stream of rotation channel i (x, y, z), null for a channel that is constantly 0.
	const StudioAnimValue_t *RotationStream(int i) const;
	// The value stream of position channel i (x, y, z), null for a channel that is constantly 0.
	const StudioAnimValue_t *PositionStream(int i) const;
	// The streams of all six channels at once, as RotationStream and PositionStream give them.
	void ChannelStreams(const StudioAnimValue_t *rotation[3], const StudioAnimValue_t *position[3]) const
	{
		const bool bRotation = m_nFlags & STUDIO_BONEANIM_ROTATION_STREAMS;
		const bool bPosition = m_nFlags & STUDIO_BONEANIM_POSITION_STREAMS;
		const int nRotationStart = StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_ROTATION_STREAMS);
		const int nPositionStart = StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_POSITION_STREAMS);
		for (int i = 0; i < 3; ++i)
		{
			rotation[i] = bRotation ? Stream(nRotationStart, i) : nullptr;
			position[i] = bPosition ? Stream(nPositionStart, i) : nullptr;
		}
	}
	// The bytes of data after the four-byte head, as the flags say.
	int DataSize() const;

private:
	// Stream i of the three whose offsets start nFirstShort bytes into the data;
	// the offsets count from the first of them, and one not above 0 means none.
	const StudioAnimValue_t *Stream(int nFirstShort, int i) const
	{
		if (i < 0 || i > 2)
			return nullptr;
		const auto *pShorts = reinterpret_cast<const std::int16_t *>(Data() + nFirstShort);
		return pShorts[i] > 0 ? StudioOffset<StudioAnimValue_t>(pShorts, pShorts[i]) : nullptr;
	}
};
static_assert(sizeof(StudioBoneAnim_t) == 4);

struct StudioAnimation_t
{
	int m_nBaseOffset; // back to the header
	int m_nNameOffset;
	float m_flFramesPerSecond;
	int m_nFlags;
	int m_nFrames;
	int m_nMovements;
	int m_nMovementOffset;
	int m_nUnused28[6];
	int m_nAnimBlock;  // 0: the data lies in this file
	int m_nAnimOffset; // from this descriptor in block 0, else from the block's start
	int m_nIKRules;
	int m_nIKRuleOffset;
	int m_nUnused68[8];

	const StudioHeader_t &Header() const { return *StudioOffset<StudioHeader_t>(this, m_nBaseOffset); }
	const char *Name() const { return StudioText(this, m_nNameOffset); }
	const StudioMovement_t &Movement(int i) const
	{
		return StudioArrayRecord<StudioMovement_t>(this, m_nMovementOffset, m_nMovements, i);
	}
	const StudioIKRule_t &IKRule(int i) const
	{
		return StudioArrayRecord<StudioIKRule_t>(this, m_nIKRuleOffset, m_nIKRules, i);
	}
	// The first per-bone record; null when the animation has none here or its
	// block cannot be had, which reads as an all-zero animation.
	const StudioBoneAnim_t *AnimData() const;
};
static_assert(sizeof(StudioAnimation_t) == 100);
static_assert(offsetof(StudioAnimation_t, m_nFrames) == 16);
static_assert(offsetof(StudioAnimation_t, m_nMovementOffset) == 24);
static_assert(offsetof(StudioAnimation_t, m_nAnimBlock) == 52);
static_assert(offsetof(StudioAnimation_t, m_nAnimOffset) == 56);
static_assert(offsetof(StudioAnimation_t, m_nIKRuleOffset) == 64);

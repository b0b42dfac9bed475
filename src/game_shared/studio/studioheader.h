// StudioHeader_t: the header of a model file image, read in place, with the
// accessors of its own records and the model accessors that answer through the
// composite model when the model includes others. Every accessor takes numbers
// that may lie outside their arrays and then answers neutrally (the neutral
// record, 0, -1 or "Invalid node"); sequence and animation numbers outside
// their lists read record 0.
#pragma once

#include "game_shared/studio/studioanimation.h"
#include "game_shared/studio/studioattachment.h"
#include "game_shared/studio/studiobodypart.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioflex.h"
#include "game_shared/studio/studiohitbox.h"
#include "game_shared/studio/studioikchain.h"
#include "game_shared/studio/studiomodelservice.h"
#include "game_shared/studio/studiorecord.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>
#include <cstdint>

struct StudioComposite_t;

// A model included by another: its label and file name.
struct StudioInclude_t
{
	int m_nLabelOffset;
	int m_nFileNameOffset;

	const char *Label() const { return StudioText(this, m_nLabelOffset); }
	const char *FileName() const { return StudioText(this, m_nFileNameOffset); }
};
static_assert(sizeof(StudioInclude_t) == 8);

// Where an animation block's data lies in the ".ani" file.
struct StudioAnimBlock_t
{
	int m_nDataStart;
	int m_nDataEnd;
};
static_assert(sizeof(StudioAnimBlock_t) == 8);

constexpr int STUDIO_MODEL_NAME_SIZE = 64;

// Header flags: a model that never animates (its one bone takes the entity's
// placement), and one whose materials read the frame buffer.
constexpr int STUDIOHDR_FLAGS_STATIC_PROP = 0x10;
constexpr int STUDIOHDR_FLAGS_USES_FB_TEXTURE = 0x20;
// Props of this model never fade with distance.
constexpr int STUDIOHDR_FLAGS_NEVER_FADES = 0x800;
// The model's phonemes cross-fade whatever the client's snapping says.
constexpr int STUDIOHDR_FLAGS_FORCE_PHONEME_CROSSFADE = 0x1000;

// The name of a node number outside the model's nodes.
constexpr const char *STUDIO_INVALID_NODE_NAME = "Invalid node";

struct StudioHeader_t
{
	int m_nUnread0[3];
	char m_szName[STUDIO_MODEL_NAME_SIZE];
	int m_nUnread76;
	Vector m_vecEyePosition;
	unsigned char m_Unread92[60];
	int m_nFlags; // STUDIOHDR_FLAGS_*
	int m_nBones;
	int m_nBoneOffset;
	int m_nBoneControllers;
	int m_nBoneControllerOffset;
	int m_nHitboxSets;
	int m_nHitboxSetOffset;
	int m_nAnimations; // this file's own
	int m_nAnimationOffset;
	int m_nSequences; // this file's own
	int m_nSequenceOffset;
	int m_nActivityListVersion; // written at run time
	int m_nEventsIndexed;		// written at run time
	unsigned char m_Unread204[28];
	int m_nBodyParts;
	int m_nBodyPartOffset;
	int m_nAttachments; // this file's own
	int m_nAttachmentOffset;
	int m_nNodes; // this file's own
	int m_nTransitionOffset;
	int m_nNodeNameOffset; // one int per node: a name offset from the header
	int m_nFlexDescs;
	int m_nFlexDescOffset;
	int m_nFlexControllers;
	int m_nFlexControllerOffset;
	int m_nFlexRules;
	int m_nFlexRuleOffset;
	int m_nIKChains;
	int m_nIKChainOffset;
	unsigned char m_Unread292[8];
	int m_nPoseParameters; // this file's own
	int m_nPoseParameterOffset;
	int m_nSurfacePropNameOffset; // from the header
	int m_nKeyValueOffset;		  // from the header
	int m_nKeyValueSize;
	int m_nAutoplayLocks; // this file's own
	int m_nAutoplayLockOffset;
	float m_flMass;
	int m_nContents;
	int m_nIncludes; // not 0: a composite model
	int m_nIncludeOffset;
	std::uint32_t m_hCompositeCache; // the host's handle; never a pointer
	int m_nAniFileNameOffset;		 // from the header
	int m_nAnimBlocks;
	int m_nAnimBlockOffset;
	std::uint32_t m_hAnimBlockCache; // the host's handle; never a pointer
	int m_nBoneNameOrderOffset;		 // one byte per bone: bone numbers in name order

	const char *ModelName() const { return m_szName; }

	// This file's own records.
	const StudioBone_t &Bone(int i) const { return StudioArrayRecord<StudioBone_t>(this, m_nBoneOffset, m_nBones, i); }
	const StudioController_t &BoneController(int i) const
	{
		return StudioArrayRecord<StudioController_t>(this, m_nBoneControllerOffset, m_nBoneControllers, i);
	}
	const StudioHitboxSet_t &HitboxSet(int i) const
	{
		return StudioArrayRecord<StudioHitboxSet_t>(this, m_nHitboxSetOffset, m_nHitboxSets, i);
	}
	const StudioBodyPart_t &BodyPart(int i) const
	{
		return StudioArrayRecord<StudioBodyPart_t>(this, m_nBodyPartOffset, m_nBodyParts, i);
	}
	const StudioAnimation_t &OwnAnimationDesc(int i) const
	{
		return StudioClampedRecord<StudioAnimation_t>(this, m_nAnimationOffset, m_nAnimations, i);
	}
	const StudioSequence_t &OwnSequenceDesc(int i) const
	{
		return StudioClampedRecord<StudioSequence_t>(this, m_nSequenceOffset, m_nSequences, i);
	}
	const StudioAttachment_t &OwnAttachment(int i) const
	{
		return StudioArrayRecord<StudioAttachment_t>(this, m_nAttachmentOffset, m_nAttachments, i);
	}
	const StudioPoseParam_t &OwnPoseParameter(int i) const
	{
		return StudioArrayRecord<StudioPoseParam_t>(this, m_nPoseParameterOffset, m_nPoseParameters, i);
	}
	const StudioFlexDesc_t &FlexDesc(int i) const
	{
		return StudioArrayRecord<StudioFlexDesc_t>(this, m_nFlexDescOffset, m_nFlexDescs, i);
	}
	const StudioFlexController_t &FlexController(int i) const
	{
		return StudioArrayRecord<StudioFlexController_t>(this, m_nFlexControllerOffset, m_nFlexControllers, i);
	}
	const StudioFlexRule_t &FlexRule(int i) const
	{
		return StudioArrayRecord<StudioFlexRule_t>(this, m_nFlexRuleOffset, m_nFlexRules, i);
	}
	const StudioIKChain_t &IKChain(int i) const
	{
		return StudioArrayRecord<StudioIKChain_t>(this, m_nIKChainOffset, m_nIKChains, i);
	}
	const StudioIKLock_t &OwnAutoplayLock(int i) const
	{
		return StudioArrayRecord<StudioIKLock_t>(this, m_nAutoplayLockOffset, m_nAutoplayLocks, i);
	}
	const StudioInclude_t &Include(int i) const
	{
		return StudioArrayRecord<StudioInclude_t>(this, m_nIncludeOffset, m_nIncludes, i);
	}
	const StudioAnimBlock_t &AnimBlock(int i) const
	{
		return StudioArrayRecord<StudioAnimBlock_t>(this, m_nAnimBlockOffset, m_nAnimBlocks, i);
	}
	// The name of own node n (1-based), "Invalid node" outside the nodes.
	const char *OwnNodeName(int n) const;
	// The bone at place i of the bones in name order, -1 outside the bones.
	int BoneInNameOrder(int i) const;
	const char *SurfacePropName() const { return StudioText(this, m_nSurfacePropNameOffset); }
	// The model's key-value text, null when it has none.
	const char *KeyValueText() const { return m_nKeyValueSize > 0 ? StudioText(this, m_nKeyValueOffset) : nullptr; }
	const char *AniFileName() const { return StudioText(this, m_nAniFileNameOffset); }

	// The composite model, null for a model that includes nothing (or when no
	// model service holds one).
	const StudioComposite_t *Composite() const;

	// The model accessors, through the composite model when there is one.
	int SequenceCount() const;
	const StudioSequence_t &SequenceDesc(int s) const;
	int AnimationCount() const;
	const StudioAnimation_t &AnimationDesc(int a) const;
	int RelativeAnimation(int s, int a) const;
	int RelativeSequence(int s, int t) const;
	int RemapSequenceBone(int s, int b) const;
	int RemapAnimationBone(int a, int b) const;
	int SharedPoseParameter(int s, int i) const;
	int PoseParameterCount() const;
	const StudioPoseParam_t &PoseParameterDesc(int i) const;
	int AttachmentCount() const;
	const StudioAttachment_t &AttachmentDesc(int i) const;
	int AttachmentBone(int i) const;
	void SetAttachmentBone(int i, int b);
	int SequenceEntryNode(int s) const;
	int SequenceExitNode(int s) const;
	int NodeCount() const;
	const char *NodeName(int n) const;
	int Transition(int nFrom, int nTo) const;
	int AutoplayLockCount() const;
	const StudioIKLock_t &AutoplayLock(int i) const;
	int LoadedActivityVersion() const;
	void StoreActivityVersion(int nVersion);
	int AutoplaySequenceCount() const;
	int ListAutoplaySequences(unsigned short *pOut, int nMax) const;

private:
	// The header of a composite group; group 0 is this model. Null when the
	// model service knows no such model.
	StudioHeader_t *GroupHeader(int nGroup) const;
	// The composite group of a sequence or animation, 0 when there is none.
	int SequenceGroup(const StudioComposite_t &composite, int s) const;
	int AnimationGroup(const StudioComposite_t &composite, int a) const;
	int MappedNode(int s, int nNode) const;
};
static_assert(sizeof(StudioHeader_t) == 368);
static_assert(offsetof(StudioHeader_t, m_szName) == 12);
static_assert(offsetof(StudioHeader_t, m_vecEyePosition) == 80);
static_assert(offsetof(StudioHeader_t, m_nFlags) == 152);
static_assert(offsetof(StudioHeader_t, m_nBones) == 156);
static_assert(offsetof(StudioHeader_t, m_nBoneControllers) == 164);
static_assert(offsetof(StudioHeader_t, m_nHitboxSets) == 172);
static_assert(offsetof(StudioHeader_t, m_nAnimations) == 180);
static_assert(offsetof(StudioHeader_t, m_nSequences) == 188);
static_assert(offsetof(StudioHeader_t, m_nActivityListVersion) == 196);
static_assert(offsetof(StudioHeader_t, m_nEventsIndexed) == 200);
static_assert(offsetof(StudioHeader_t, m_nBodyParts) == 232);
static_assert(offsetof(StudioHeader_t, m_nAttachments) == 240);
static_assert(offsetof(StudioHeader_t, m_nNodes) == 248);
static_assert(offsetof(StudioHeader_t, m_nTransitionOffset) == 252);
static_assert(offsetof(StudioHeader_t, m_nNodeNameOffset) == 256);
static_assert(offsetof(StudioHeader_t, m_nFlexDescs) == 260);
static_assert(offsetof(StudioHeader_t, m_nFlexControllers) == 268);
static_assert(offsetof(StudioHeader_t, m_nFlexRules) == 276);
static_assert(offsetof(StudioHeader_t, m_nIKChains) == 284);
static_assert(offsetof(StudioHeader_t, m_nPoseParameters) == 300);
static_assert(offsetof(StudioHeader_t, m_nSurfacePropNameOffset) == 308);
static_assert(offsetof(StudioHeader_t, m_nKeyValueOffset) == 312);
static_assert(offsetof(StudioHeader_t, m_nKeyValueSize) == 316);
static_assert(offsetof(StudioHeader_t, m_nAutoplayLocks) == 320);
static_assert(offsetof(StudioHeader_t, m_flMass) == 328);
static_assert(offsetof(StudioHeader_t, m_nContents) == 332);
static_assert(offsetof(StudioHeader_t, m_nIncludes) == 336);
static_assert(offsetof(StudioHeader_t, m_nIncludeOffset) == 340);
static_assert(offsetof(StudioHeader_t, m_hCompositeCache) == 344);
static_assert(offsetof(StudioHeader_t, m_nAniFileNameOffset) == 348);
static_assert(offsetof(StudioHeader_t, m_nAnimBlocks) == 352);
static_assert(offsetof(StudioHeader_t, m_nAnimBlockOffset) == 356);
static_assert(offsetof(StudioHeader_t, m_hAnimBlockCache) == 360);
static_assert(offsetof(StudioHeader_t, m_nBoneNameOrderOffset) == 364);

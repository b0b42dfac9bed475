// A studio model as its description text gives it, every reference resolved to
// a number: what the image writer turns into records.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

// How an animation's per-bone values are stored.
enum class AnimForm_t
{
	Automatic, // raw when constant over the frames, value streams otherwise
	Raw,	   // the values of the first frame
	Stream,	   // value streams even when constant
};

struct BoneDesc_t
{
	std::string m_Name;
	int m_nParent = -1;
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f}; // degrees
};

struct AttachmentDesc_t
{
	std::string m_Name;
	int m_nBone = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	bool m_bWorldAligned = false;
};

// A bone's placement at one frame; frames between keys blend the keys around them.
struct BoneKeyDesc_t
{
	int m_nBone = 0;
	int m_nFrame = 0;
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
};

struct IKRuleDesc_t
{
	int m_nType = 0;
	int m_nChain = 0;
	int m_nBone = -1;
	int m_nSlot = 0;
	float m_flHeight = 0.0f;
	float m_flRadius = 0.0f;
	float m_flFloor = 0.0f;
	float m_flStart = 0.0f;
	float m_flPeak = 0.0f;
	float m_flTail = 1.0f;
	float m_flEnd = 1.0f;
	std::string m_Attachment;
};

struct AnimationDesc_t
{
	std::string m_Name;
	float m_flFramesPerSecond = 30.0f;
	int m_nFrames = 1;
	bool m_bDelta = false;
	bool m_bInBlock = false; // its data lies in the model's ".ani" file
	AnimForm_t m_Form = AnimForm_t::Automatic;
	// How far the root moves over the frames, at an even speed: the ground
	// speed of a sequence that plays it. Zero when it stays in place.
	Vector m_vecMovement{0.0f, 0.0f, 0.0f};
	std::vector<BoneKeyDesc_t> m_Keys;
	std::vector<IKRuleDesc_t> m_IKRules;
};

struct EventDesc_t
{
	float m_flCycle = 0.0f;
	int m_nEvent = 0;
	std::string m_Name; // a named event
	std::string m_Options;
};

struct IKLockDesc_t
{
	int m_nChain = 0;
	float m_flPositionWeight = 1.0f;
	float m_flLocalRotationWeight = 0.0f;
};

struct AutoLayerDesc_t
{
	std::string m_Sequence;
	int m_nLine = 0;
	int m_nFlags = 0;
	float m_flStart = 0.0f, m_flPeak = 0.0f, m_flTail = 1.0f, m_flEnd = 1.0f;
};

struct SequenceDesc_t
{
	std::string m_Label;
	std::string m_Activity;
	int m_nActivityWeight = 0;
	int m_nFlags = 0;
	std::vector<int> m_Grid; // animation numbers, row by row
	int m_nColumns = 1;
	int m_nRows = 1;
	int m_nParam[2] = {-1, -1};
	float m_flParamStart[2] = {0.0f, 0.0f};
	float m_flParamEnd[2] = {0.0f, 0.0f};
	float m_flFadeIn = 0.2f;
	float m_flFadeOut = 0.2f;
	int m_nEntryNode = 0;
	int m_nExitNode = 0;
	std::vector<EventDesc_t> m_Events;
	std::vector<IKLockDesc_t> m_IKLocks;
	std::vector<AutoLayerDesc_t> m_AutoLayers;
	std::vector<int> m_AutoLayerSequences; // resolved from m_AutoLayers
	std::string m_KeyValues;
};

struct PoseParamDesc_t
{
	std::string m_Name;
	float m_flStart = 0.0f;
	float m_flEnd = 1.0f;
	float m_flLoop = 0.0f;
};

struct HitboxDesc_t
{
	int m_nBone = 0;
	int m_nGroup = 0;
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
};

struct HitboxSetDesc_t
{
	std::string m_Name;
	std::vector<HitboxDesc_t> m_Hitboxes;
};

struct EyeballDesc_t
{
	int m_nBone = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
};

struct BodyPartDesc_t
{
	std::string m_Name;
	int m_nModels = 1;
	std::vector<EyeballDesc_t> m_Eyeballs; // on the part's first model
};

struct IKChainDesc_t
{
	std::string m_Name;
	int m_nBones[3] = {0, 0, 0};
	Vector m_vecKnee{0.0f, 0.0f, 0.0f};
};

struct FlexControllerDesc_t
{
	std::string m_Type;
	std::string m_Name;
	float m_flMin = 0.0f;
	float m_flMax = 1.0f;
};

// One operation of a flex rule: an operation code (studioflex.h) with the
// controller or descriptor number it fetches or the number it pushes.
struct FlexOpDesc_t
{
	int m_nOp = 0;
	int m_nIndex = 0;
	float m_flValue = 0.0f;
};

struct FlexRuleDesc_t
{
	int m_nFlexDesc = 0; // the descriptor the rule computes
	std::vector<FlexOpDesc_t> m_Ops;
};

struct IncludeDesc_t
{
	std::string m_Label;
	std::string m_FileName;
};

struct ModelDesc_t
{
	std::string m_Name;
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	Vector m_vecEyePosition{0.0f, 0.0f, 0.0f};
	float m_flMass = 0.0f;
	int m_nFlags = 0; // the header's flag word (STUDIOHDR_FLAGS_*)
	std::string m_SurfaceProp;
	std::string m_KeyValues;
	std::string m_Collision; // opaque text of the convex pieces, each on a bone
	std::vector<BoneDesc_t> m_Bones;
	std::vector<AttachmentDesc_t> m_Attachments;
	std::vector<AnimationDesc_t> m_Animations;
	std::vector<SequenceDesc_t> m_Sequences;
	std::vector<PoseParamDesc_t> m_PoseParameters;
	std::vector<HitboxSetDesc_t> m_HitboxSets;
	std::vector<BodyPartDesc_t> m_BodyParts;
	std::vector<IKChainDesc_t> m_IKChains;
	std::vector<IKLockDesc_t> m_AutoplayLocks;
	std::vector<FlexControllerDesc_t> m_FlexControllers;
	std::vector<std::string> m_FlexDescs; // the names of the descriptors the flex rules compute
	std::vector<FlexRuleDesc_t> m_FlexRules;
	std::vector<IncludeDesc_t> m_Includes;
	std::vector<std::string> m_Nodes;
};

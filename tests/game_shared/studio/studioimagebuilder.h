// CStudioImageBuilder: builds small model file images in memory for tests, one
// record kind at a time. It writes what it is given, also what the image check
// refuses (a parent after its child, a goal slot of 12, 129 bones), so each
// refusal can be built on purpose. Every record gets its base offset and its
// names; arrays follow the header in the order of the fields, the texts last.
#pragma once

#include "game_shared/studio/studioheader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A built image: the bytes, read in place through the header.
struct CStudioImage
{
	std::vector<unsigned char> m_Bytes;

	StudioHeader_t &Header() { return *reinterpret_cast<StudioHeader_t *>(m_Bytes.data()); }
	const void *Data() const { return m_Bytes.data(); }
	std::size_t Size() const { return m_Bytes.size(); }
};

class CStudioImageBuilder
{
public:
	// One animated bone of an animation: raw values, or value streams given as
	// their 16-bit entries (run heads and values), empty for a zero channel.
	struct BoneAnimInput
	{
		int m_nBone = 0;
		int m_nFlags = 0;
		CompressedQuaternion48 m_RawRotation{};
		CompressedVector48 m_RawPosition{};
		std::array<std::vector<std::int16_t>, 3> m_RotationStreams;
		std::array<std::vector<std::int16_t>, 3> m_PositionStreams;
	};

	explicit CStudioImageBuilder(const std::string &modelName) : m_ModelName(modelName) {}

	int AddBone(const std::string &name, int nParent, int nFlags = 0);
	int AddAnimation(const std::string &name, int nFrames, float flFps = 30.0f, int nFlags = 0);
	void AddBoneAnim(int nAnimation, const BoneAnimInput &input);
	void AddIKRule(int nAnimation, int nType, int nChain, int nSlot);
	// A sequence over a columns x rows grid of animations (row by row).
	int AddSequence(const std::string &label, const std::vector<int> &grid, int nColumns = 1, int nRows = 1,
					int nFlags = 0, const std::string &activity = "");
	void AddEvent(int nSequence, float flCycle, int nEvent, const std::string &options, const std::string &name = "");
	void AddAutoLayer(int nSequence, int nLayerSequence, int nFlags = 0);
	void SetSequencePoseParameter(int nSequence, int nAxis, int nParameter, float flStart, float flEnd);
	void SetSequenceNodes(int nSequence, int nEntry, int nExit);
	void SetSequenceActivity(int nSequence, int nActivity);
	int AddPoseParameter(const std::string &name, float flStart, float flEnd, float flLoop = 0.0f);
	int AddAttachment(const std::string &name, int nBone);
	int AddHitboxSet(const std::string &name);
	void AddHitbox(int nSet, int nBone, int nGroup);
	int AddNode(const std::string &name);
	void SetTransition(int nFrom, int nTo, int nValue);
	int AddIKChain(const std::string &name, const std::vector<int> &bones);
	int AddAutoplayLock(int nChain);
	int AddInclude(const std::string &label, const std::string &fileName);
	int AddBodyPart(const std::string &name, int nModels);
	void SetActivityListVersion(int nVersion) { m_nActivityListVersion = nVersion; }

	CStudioImage Build() const;

private:
	struct AnimationInput
	{
		std::string m_Name;
		int m_nFrames;
		float m_flFps;
		int m_nFlags;
		std::vector<BoneAnimInput> m_Bones;
		std::vector<std::array<int, 3>> m_IKRules; // type, chain, slot
	};
	struct EventInput
	{
		float m_flCycle;
		int m_nEvent;
		std::string m_Options;
		std::string m_Name;
	};
	struct SequenceInput
	{
		std::string m_Label;
		std::string m_Activity;
		std::vector<int> m_Grid;
		int m_nColumns;
		int m_nRows;
		int m_nFlags;
		int m_nActivity = 0;
		int m_nParam[2] = {-1, -1};
		float m_flParamStart[2] = {0.0f, 0.0f};
		float m_flParamEnd[2] = {0.0f, 0.0f};
		int m_nEntryNode = 0;
		int m_nExitNode = 0;
		std::vector<EventInput> m_Events;
		std::vector<std::array<int, 2>> m_AutoLayers; // sequence, flags
	};
	struct BoneInput
	{
		std::string m_Name;
		int m_nParent;
		int m_nFlags;
	};
	struct NamedInput
	{
		std::string m_Name;
		int m_nValue;
		float m_flValues[3];
	};

	std::string m_ModelName;
	std::vector<BoneInput> m_Bones;
	std::vector<AnimationInput> m_Animations;
	std::vector<SequenceInput> m_Sequences;
	std::vector<NamedInput> m_PoseParameters;
	std::vector<NamedInput> m_Attachments; // name, bone
	std::vector<std::string> m_HitboxSetNames;
	std::vector<std::vector<std::array<int, 2>>> m_Hitboxes; // per set: bone, group
	std::vector<std::string> m_Nodes;
	std::vector<std::array<int, 3>> m_Transitions; // from, to, value
	std::vector<std::pair<std::string, std::vector<int>>> m_IKChains;
	std::vector<int> m_AutoplayLocks; // chain
	std::vector<std::pair<std::string, std::string>> m_Includes;
	std::vector<NamedInput> m_BodyParts; // name, models
	int m_nActivityListVersion = 0;
};

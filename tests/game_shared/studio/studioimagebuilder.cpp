/*
 * Collects the parts of a model in plain lists and, in Build(), lays them out as one run of bytes
 * that is read in place through StudioHeader_t. The Add and Set methods store their input
 * unchecked; a number they return is how later calls refer to that part. Build() walks the lists
 * in a fixed order and reserves space through CImageWriter, which deals in byte positions because
 * its buffer may move as it grows. Sub-arrays are linked by offsets from their owning record, and
 * texts go last, when their offsets are patched in.
 */
#include "studioimagebuilder.h"

#include "game_shared/animation/eventregistry.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace
{
// The bytes of an image being laid out: records are reserved at 4-byte
// boundaries and filled in place; names are collected and written last.
class CImageWriter
{
public:
	// Grows the buffer and returns the aligned start of the new space. The new bytes are zero, so
	// fields that Build() leaves alone read as zero. Growth may move the buffer, which ends the
	// life of references from At(); positions stay valid.
	int Reserve(int nBytes)
	{
		// Adding 3 and clearing the two low bits rounds up to a multiple of 4: a size of 10 gives
		// 12, while 12 stays 12.
		const int nPosition = static_cast<int>((m_Bytes.size() + 3) & ~std::size_t(3));
		m_Bytes.resize(static_cast<std::size_t>(nPosition + nBytes));
		return nPosition;
	}
	// A count of 0 adds no records but still returns an aligned position, so offsets to empty
	// arrays are set too.
	template <class T> int ReserveArray(int nCount) { return Reserve(static_cast<int>(sizeof(T)) * nCount); }
	// The reference holds only until the next Reserve() or Finish(), so take it after the space
	// for the sub-records has been reserved.
	template <class T> T &At(int nPosition) { return *reinterpret_cast<T *>(m_Bytes.data() + nPosition); }
	// The int at nField (a position) will hold the offset of the text from nRecord.
	void Name(int nRecord, int nField, const std::string &text) { m_Names.push_back({nRecord, nField, text}); }

	// Appends the texts in the order of the Name() calls, then hands the buffer over, so the
	// writer is spent afterwards.
	std::vector<unsigned char> Finish()
	{
		for (const NameFixup &fixup : m_Names)
		{
			// The text starts at the present end, without alignment. An empty text still takes its
			// zero byte, so its offset leads to a valid empty string.
			const int nText = static_cast<int>(m_Bytes.size());
			m_Bytes.insert(m_Bytes.end(), fixup.m_Text.begin(), fixup.m_Text.end());
			m_Bytes.push_back(0);
			// With a record at 100 and its text at 500 the field gets 400. The field is looked up
			// after the insert, which may have moved the buffer.
			At<int>(fixup.m_nField) = nText - fixup.m_nRecord;
		}
		// Pads the end, so the image size is a multiple of 4 whatever the length of the texts.
		m_Bytes.resize((m_Bytes.size() + 3) & ~std::size_t(3));
		return std::move(m_Bytes);
	}

private:
	// A text waiting for its place. Record and field are kept as positions, not pointers, so they
	// survive the growth of the buffer.
	struct NameFixup
	{
		// Where the offset counts from; for node names this is the header, not the cell that holds
		// the offset.
		int m_nRecord;
		int m_nField;
		std::string m_Text;
	};
	std::vector<unsigned char> m_Bytes;
	std::vector<NameFixup> m_Names;
};

// nShorts is the position of three 16-bit offsets, one per channel. An empty channel keeps offset
// 0, which reads back as no stream.
void WriteStreams(CImageWriter &writer, int nShorts, const std::array<std::vector<std::int16_t>, 3> &streams)
{
	for (int i = 0; i < 3; ++i)
	{
		if (streams[i].empty())
			continue;
		const int nStream = writer.Reserve(static_cast<int>(streams[i].size() * sizeof(std::int16_t)));
		std::memcpy(&writer.At<std::int16_t>(nStream), streams[i].data(), streams[i].size() * sizeof(std::int16_t));
		// The offset counts from the first short, not from its own slot: with the shorts at 200
		// and the stream of channel 1 at 212, the short at 202 gets 12. At 16 bits signed it
		// reaches no further than 32767 bytes.
		writer.At<std::int16_t>(nShorts + 2 * i) = static_cast<std::int16_t>(nStream - nShorts);
	}
}

// The per-bone records of an animation; returns the position of the first.
int WriteBoneAnims(CImageWriter &writer, const std::vector<CStudioImageBuilder::BoneAnimInput> &bones)
{
	// Stays 0 for an empty list. No record can sit there, since the header takes position 0.
	int nFirst = 0;
	int nPrevious = -1;
	for (const CStudioImageBuilder::BoneAnimInput &input : bones)
	{
		StudioBoneAnim_t head{};
		head.m_nBone = static_cast<std::uint8_t>(input.m_nBone);
		head.m_nFlags = static_cast<std::uint8_t>(input.m_nFlags);
		// The flags decide how much data follows the head, so they are set before DataSize() is
		// asked.
		const int nRecord = writer.Reserve(static_cast<int>(sizeof(StudioBoneAnim_t)) + head.DataSize());
		writer.At<StudioBoneAnim_t>(nRecord) = head;
		int nData = nRecord + static_cast<int>(sizeof(StudioBoneAnim_t));
		if (input.m_nFlags & STUDIO_BONEANIM_PACKED_ROTATION)
		{
			std::memcpy(&writer.At<unsigned char>(nData), &input.m_RawRotation, sizeof(input.m_RawRotation));
			nData += static_cast<int>(sizeof(input.m_RawRotation));
		}
		if (input.m_nFlags & STUDIO_BONEANIM_PACKED_POSITION)
		{
			std::memcpy(&writer.At<unsigned char>(nData), &input.m_RawPosition, sizeof(input.m_RawPosition));
			nData += static_cast<int>(sizeof(input.m_RawPosition));
		}
		// The stream offsets come after the raw values, if there are any. With both kinds of
		// stream the rotation offsets take 6 bytes and the position offsets follow them; without
		// rotation streams the position offsets start right here.
		const int nRotationShorts = nData;
		if (input.m_nFlags & STUDIO_BONEANIM_ROTATION_STREAMS)
			nData += 6;
		const int nPositionShorts = nData;
		// The offsets lie inside the reserved record while the streams are appended behind it, so
		// both positions are fixed before the first stream is written.
		if (input.m_nFlags & STUDIO_BONEANIM_ROTATION_STREAMS)
			WriteStreams(writer, nRotationShorts, input.m_RotationStreams);
		if (input.m_nFlags & STUDIO_BONEANIM_POSITION_STREAMS)
			WriteStreams(writer, nPositionShorts, input.m_PositionStreams);
		// A record can be linked only once the place of its successor is known. The offset also
		// skips the streams written in between. The last record keeps 0, which ends the chain.
		if (nPrevious >= 0)
			writer.At<StudioBoneAnim_t>(nPrevious).m_nNextOffset = static_cast<std::int16_t>(nRecord - nPrevious);
		else
			nFirst = nRecord;
		nPrevious = nRecord;
	}
	return nFirst;
}
} // namespace

// The returned index is the bone's place in the image, and is what children pass as nParent and
// other records as their bone.
int CStudioImageBuilder::AddBone(const std::string &name, int nParent, int nFlags)
{
	m_Bones.push_back({name, nParent, nFlags});
	return static_cast<int>(m_Bones.size()) - 1;
}

int CStudioImageBuilder::AddAnimation(const std::string &name, int nFrames, float flFps, int nFlags)
{
	m_Animations.push_back({name, nFrames, flFps, nFlags, {}, {}});
	return static_cast<int>(m_Animations.size()) - 1;
}

// Records are chained in the order of these calls, not sorted by bone. nAnimation must come from
// AddAnimation(), as the list is indexed unchecked.
void CStudioImageBuilder::AddBoneAnim(int nAnimation, const BoneAnimInput &input)
{
	m_Animations[nAnimation].m_Bones.push_back(input);
}

void CStudioImageBuilder::AddIKRule(int nAnimation, int nType, int nChain, int nSlot)
{
	m_Animations[nAnimation].m_IKRules.push_back({nType, nChain, nSlot});
}

// The grid is kept as given and its size is not compared with nColumns times nRows, so the caller
// keeps them in step. Parameters, nodes and the activity number hold their defaults until the
// SetSequence methods change them.
int CStudioImageBuilder::AddSequence(const std::string &label, const std::vector<int> &grid, int nColumns, int nRows,
									 int nFlags, const std::string &activity)
{
	SequenceInput input;
	input.m_Label = label;
	input.m_Activity = activity;
	input.m_Grid = grid;
	input.m_nColumns = nColumns;
	input.m_nRows = nRows;
	input.m_nFlags = nFlags;
	m_Sequences.push_back(input);
	return static_cast<int>(m_Sequences.size()) - 1;
}

// A non-empty name makes Build() mark the event as one found by name; nEvent is stored either way.
void CStudioImageBuilder::AddEvent(int nSequence, float flCycle, int nEvent, const std::string &options,
								   const std::string &name)
{
	m_Sequences[nSequence].m_Events.push_back({flCycle, nEvent, options, name});
}

void CStudioImageBuilder::AddAutoLayer(int nSequence, int nLayerSequence, int nFlags)
{
	m_Sequences[nSequence].m_AutoLayers.push_back({nLayerSequence, nFlags});
}

// nAxis is 0 or 1, as the arrays hold two entries. An axis that is not set keeps parameter -1.
void CStudioImageBuilder::SetSequencePoseParameter(int nSequence, int nAxis, int nParameter, float flStart, float flEnd)
{
	SequenceInput &input = m_Sequences[nSequence];
	input.m_nParam[nAxis] = nParameter;
	input.m_flParamStart[nAxis] = flStart;
	input.m_flParamEnd[nAxis] = flEnd;
}

// Takes node numbers as AddNode() returns them, from 1 up. A sequence left alone has 0 for both,
// which is no node's number.
void CStudioImageBuilder::SetSequenceNodes(int nSequence, int nEntry, int nExit)
{
	m_Sequences[nSequence].m_nEntryNode = nEntry;
	m_Sequences[nSequence].m_nExitNode = nExit;
}

void CStudioImageBuilder::SetSequenceActivity(int nSequence, int nActivity)
{
	m_Sequences[nSequence].m_nActivity = nActivity;
}

int CStudioImageBuilder::AddPoseParameter(const std::string &name, float flStart, float flEnd, float flLoop)
{
	// The int has no use for a pose parameter and is set to 0; Build() reads the three floats back
	// by place.
	m_PoseParameters.push_back({name, 0, {flStart, flEnd, flLoop}});
	return static_cast<int>(m_PoseParameters.size()) - 1;
}

int CStudioImageBuilder::AddAttachment(const std::string &name, int nBone)
{
	m_Attachments.push_back({name, nBone, {}});
	return static_cast<int>(m_Attachments.size()) - 1;
}

// Names and boxes are parallel lists and must grow together, so that one index serves both.
int CStudioImageBuilder::AddHitboxSet(const std::string &name)
{
	m_HitboxSetNames.push_back(name);
	m_Hitboxes.emplace_back();
	return static_cast<int>(m_HitboxSetNames.size()) - 1;
}

void CStudioImageBuilder::AddHitbox(int nSet, int nBone, int nGroup)
{
	m_Hitboxes[nSet].push_back({nBone, nGroup});
}

// Returns the count after adding, not an index: the first node is 1, the second 2. Build()
// subtracts 1 again to find the table cell.
int CStudioImageBuilder::AddNode(const std::string &name)
{
	m_Nodes.push_back(name);
	return static_cast<int>(m_Nodes.size());
}

// The cell is worked out in Build(), when the number of nodes is final, so transitions may be set
// before the last node is added. For a repeated pair the later call wins.
void CStudioImageBuilder::SetTransition(int nFrom, int nTo, int nValue)
{
	m_Transitions.push_back({nFrom, nTo, nValue});
}

int CStudioImageBuilder::AddIKChain(const std::string &name, const std::vector<int> &bones)
{
	m_IKChains.emplace_back(name, bones);
	return static_cast<int>(m_IKChains.size()) - 1;
}

int CStudioImageBuilder::AddAutoplayLock(int nChain)
{
	m_AutoplayLocks.push_back(nChain);
	return static_cast<int>(m_AutoplayLocks.size()) - 1;
}

int CStudioImageBuilder::AddInclude(const std::string &label, const std::string &fileName)
{
	m_Includes.emplace_back(label, fileName);
	return static_cast<int>(m_Includes.size()) - 1;
}

int CStudioImageBuilder::AddBodyPart(const std::string &name, int nModels)
{
	m_BodyParts.push_back({name, nModels, {}});
	return static_cast<int>(m_BodyParts.size()) - 1;
}

// Fills a local header while the arrays are laid out and copies it to the front at the end. Within
// a record, sub-arrays are reserved before the reference to the record is taken, because reserving
// may move the buffer. The lists stay unchanged, so further calls build further images.
CStudioImage CStudioImageBuilder::Build() const
{
	CImageWriter writer;
	const int nHeader = writer.Reserve(sizeof(StudioHeader_t));
	StudioHeader_t header{};
	// A longer name is cut; the zeroed header supplies the terminator in the last byte.
	std::strncpy(header.m_szName, m_ModelName.c_str(), sizeof(header.m_szName) - 1);
	header.m_nActivityListVersion = m_nActivityListVersion;
	header.m_flMass = 1.0f;
	header.m_nAnimBlocks = 0;

	const int nBoneCount = static_cast<int>(m_Bones.size());
	header.m_nBones = nBoneCount;
	header.m_nBoneOffset = writer.ReserveArray<StudioBone_t>(nBoneCount);
	for (int b = 0; b < nBoneCount; ++b)
	{
		const int nRecord = header.m_nBoneOffset + b * static_cast<int>(sizeof(StudioBone_t));
		StudioBone_t &bone = writer.At<StudioBone_t>(nRecord);
		bone.m_nParent = m_Bones[b].m_nParent;
		bone.m_nFlags = m_Bones[b].m_nFlags;
		// The reserved bytes are zero, and a zero quaternion is no rotation, so both are set to
		// identity.
		bone.m_qRotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		bone.m_qAlignment = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioBone_t, m_nNameOffset)), m_Bones[b].m_Name);
	}
	// One byte per bone: the bone indices in the order of their names.
	header.m_nBoneNameOrderOffset = writer.Reserve(nBoneCount);
	std::vector<int> order(nBoneCount);
	for (int b = 0; b < nBoneCount; ++b)
		order[b] = b;
	// Sorts without regard to case. Bones root, arm, hand (0, 1, 2) give the table 1, 2, 0. Names
	// that differ only in case may come out in either order.
	std::sort(order.begin(), order.end(), [this](int a, int b) { return Q_stricmp(m_Bones[a].m_Name.c_str(), m_Bones[b].m_Name.c_str()) < 0; });
	for (int b = 0; b < nBoneCount; ++b)
		writer.At<unsigned char>(header.m_nBoneNameOrderOffset + b) = static_cast<unsigned char>(order[b]);

	const int nIKChainCount = static_cast<int>(m_IKChains.size());
	header.m_nIKChains = nIKChainCount;
	header.m_nIKChainOffset = writer.ReserveArray<StudioIKChain_t>(nIKChainCount);
	for (int c = 0; c < nIKChainCount; ++c)
	{
		const int nRecord = header.m_nIKChainOffset + c * static_cast<int>(sizeof(StudioIKChain_t));
		const std::vector<int> &links = m_IKChains[c].second;
		// The links go behind the whole array of chains, which keeps the chain records side by
		// side.
		const int nLinks = writer.ReserveArray<StudioIKLink_t>(static_cast<int>(links.size()));
		for (std::size_t l = 0; l < links.size(); ++l)
			writer.At<StudioIKLink_t>(nLinks + static_cast<int>(l * sizeof(StudioIKLink_t))).m_nBone = links[l];
		StudioIKChain_t &chain = writer.At<StudioIKChain_t>(nRecord);
		chain.m_nLinks = static_cast<int>(links.size());
		chain.m_nLinkOffset = nLinks - nRecord;
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioIKChain_t, m_nNameOffset)), m_IKChains[c].first);
	}

	const int nAnimationCount = static_cast<int>(m_Animations.size());
	header.m_nAnimations = nAnimationCount;
	header.m_nAnimationOffset = writer.ReserveArray<StudioAnimation_t>(nAnimationCount);
	for (int a = 0; a < nAnimationCount; ++a)
	{
		const AnimationInput &input = m_Animations[a];
		const int nRecord = header.m_nAnimationOffset + a * static_cast<int>(sizeof(StudioAnimation_t));
		const int nRules = writer.ReserveArray<StudioIKRule_t>(static_cast<int>(input.m_IKRules.size()));
		for (std::size_t r = 0; r < input.m_IKRules.size(); ++r)
		{
			StudioIKRule_t &rule = writer.At<StudioIKRule_t>(nRules + static_cast<int>(r * sizeof(StudioIKRule_t)));
			rule.m_nType = input.m_IKRules[r][0];
			rule.m_nChain = input.m_IKRules[r][1];
			rule.m_nSlot = input.m_IKRules[r][2];
			rule.m_qRotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		}
		// 0 stands for an animation without bone records, and is passed on below as offset 0
		// instead of being made relative.
		const int nData = input.m_Bones.empty() ? 0 : WriteBoneAnims(writer, input.m_Bones);
		StudioAnimation_t &animation = writer.At<StudioAnimation_t>(nRecord);
		// Leads from the record back to the header, so it is negative: a record at 400 gets -400.
		animation.m_nBaseOffset = nHeader - nRecord;
		animation.m_flFramesPerSecond = input.m_flFps;
		animation.m_nFlags = input.m_nFlags;
		animation.m_nFrames = input.m_nFrames;
		animation.m_nAnimOffset = nData ? nData - nRecord : 0;
		animation.m_nIKRules = static_cast<int>(input.m_IKRules.size());
		animation.m_nIKRuleOffset = nRules - nRecord;
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioAnimation_t, m_nNameOffset)), input.m_Name);
	}

	const int nSequenceCount = static_cast<int>(m_Sequences.size());
	header.m_nSequences = nSequenceCount;
	header.m_nSequenceOffset = writer.ReserveArray<StudioSequence_t>(nSequenceCount);
	for (int s = 0; s < nSequenceCount; ++s)
	{
		const SequenceInput &input = m_Sequences[s];
		const int nRecord = header.m_nSequenceOffset + s * static_cast<int>(sizeof(StudioSequence_t));
		const int nGrid = writer.Reserve(static_cast<int>(input.m_Grid.size() * sizeof(std::int16_t)));
		for (std::size_t i = 0; i < input.m_Grid.size(); ++i)
			writer.At<std::int16_t>(nGrid + static_cast<int>(2 * i)) = static_cast<std::int16_t>(input.m_Grid[i]);
		// Each sequence has a weight for every bone; left at zero, the bones would have no weight
		// in it.
		const int nWeights = writer.ReserveArray<float>(nBoneCount);
		for (int b = 0; b < nBoneCount; ++b)
			writer.At<float>(nWeights + 4 * b) = 1.0f;
		const int nEvents = writer.ReserveArray<StudioEvent_t>(static_cast<int>(input.m_Events.size()));
		for (std::size_t e = 0; e < input.m_Events.size(); ++e)
		{
			const int nEvent = nEvents + static_cast<int>(e * sizeof(StudioEvent_t));
			StudioEvent_t &event = writer.At<StudioEvent_t>(nEvent);
			event.m_flCycle = input.m_Events[e].m_flCycle;
			event.m_nEvent = input.m_Events[e].m_nEvent;
			event.m_nType = input.m_Events[e].m_Name.empty() ? 0 : ANIMEVENT_BY_NAME;
			// Cut to leave room for the terminator, which is already there in the zeroed bytes.
			std::strncpy(event.m_szOptions, input.m_Events[e].m_Options.c_str(), sizeof(event.m_szOptions) - 1);
			writer.Name(nEvent, nEvent + static_cast<int>(offsetof(StudioEvent_t, m_nNameOffset)), input.m_Events[e].m_Name);
		}
		const int nLayers = writer.ReserveArray<StudioAutoLayer_t>(static_cast<int>(input.m_AutoLayers.size()));
		for (std::size_t l = 0; l < input.m_AutoLayers.size(); ++l)
		{
			StudioAutoLayer_t &layer = writer.At<StudioAutoLayer_t>(nLayers + static_cast<int>(l * sizeof(StudioAutoLayer_t)));
			layer.m_nSequence = input.m_AutoLayers[l][0];
			layer.m_nFlags = input.m_AutoLayers[l][1];
			layer.m_flEnd = 1.0f;
		}
		// Taken only now, after the grid, weights, events and layers have been reserved.
		StudioSequence_t &sequence = writer.At<StudioSequence_t>(nRecord);
		sequence.m_nBaseOffset = nHeader - nRecord;
		sequence.m_nFlags = input.m_nFlags;
		sequence.m_nActivity = input.m_nActivity;
		sequence.m_nEvents = static_cast<int>(input.m_Events.size());
		sequence.m_nEventOffset = nEvents - nRecord;
		sequence.m_nAnimIndexOffset = nGrid - nRecord;
		sequence.m_nGroupSize[0] = input.m_nColumns;
		sequence.m_nGroupSize[1] = input.m_nRows;
		for (int axis = 0; axis < 2; ++axis)
		{
			sequence.m_nParamIndex[axis] = input.m_nParam[axis];
			sequence.m_flParamStart[axis] = input.m_flParamStart[axis];
			sequence.m_flParamEnd[axis] = input.m_flParamEnd[axis];
		}
		sequence.m_nEntryNode = input.m_nEntryNode;
		sequence.m_nExitNode = input.m_nExitNode;
		sequence.m_nAutoLayers = static_cast<int>(input.m_AutoLayers.size());
		sequence.m_nAutoLayerOffset = nLayers - nRecord;
		sequence.m_nBoneWeightOffset = nWeights - nRecord;
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioSequence_t, m_nLabelOffset)), input.m_Label);
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioSequence_t, m_nActivityNameOffset)), input.m_Activity);
	}

	header.m_nPoseParameters = static_cast<int>(m_PoseParameters.size());
	header.m_nPoseParameterOffset = writer.ReserveArray<StudioPoseParam_t>(header.m_nPoseParameters);
	for (int i = 0; i < header.m_nPoseParameters; ++i)
	{
		const int nRecord = header.m_nPoseParameterOffset + i * static_cast<int>(sizeof(StudioPoseParam_t));
		StudioPoseParam_t &param = writer.At<StudioPoseParam_t>(nRecord);
		param.m_flStart = m_PoseParameters[i].m_flValues[0];
		param.m_flEnd = m_PoseParameters[i].m_flValues[1];
		param.m_flLoop = m_PoseParameters[i].m_flValues[2];
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioPoseParam_t, m_nNameOffset)), m_PoseParameters[i].m_Name);
	}

	header.m_nAttachments = static_cast<int>(m_Attachments.size());
	header.m_nAttachmentOffset = writer.ReserveArray<StudioAttachment_t>(header.m_nAttachments);
	for (int i = 0; i < header.m_nAttachments; ++i)
	{
		const int nRecord = header.m_nAttachmentOffset + i * static_cast<int>(sizeof(StudioAttachment_t));
		StudioAttachment_t &attachment = writer.At<StudioAttachment_t>(nRecord);
		attachment.m_nBone = m_Attachments[i].m_nValue;
		SetIdentityMatrix3x4(attachment.m_matLocal);
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioAttachment_t, m_nNameOffset)), m_Attachments[i].m_Name);
	}

	header.m_nHitboxSets = static_cast<int>(m_HitboxSetNames.size());
	header.m_nHitboxSetOffset = writer.ReserveArray<StudioHitboxSet_t>(header.m_nHitboxSets);
	for (int i = 0; i < header.m_nHitboxSets; ++i)
	{
		const int nRecord = header.m_nHitboxSetOffset + i * static_cast<int>(sizeof(StudioHitboxSet_t));
		const int nBoxes = writer.ReserveArray<StudioHitbox_t>(static_cast<int>(m_Hitboxes[i].size()));
		for (std::size_t k = 0; k < m_Hitboxes[i].size(); ++k)
		{
			StudioHitbox_t &hitbox = writer.At<StudioHitbox_t>(nBoxes + static_cast<int>(k * sizeof(StudioHitbox_t)));
			hitbox.m_nBone = m_Hitboxes[i][k][0];
			hitbox.m_nGroup = m_Hitboxes[i][k][1];
		}
		StudioHitboxSet_t &set = writer.At<StudioHitboxSet_t>(nRecord);
		set.m_nHitboxes = static_cast<int>(m_Hitboxes[i].size());
		set.m_nHitboxOffset = nBoxes - nRecord;
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioHitboxSet_t, m_nNameOffset)), m_HitboxSetNames[i]);
	}

	header.m_nNodes = static_cast<int>(m_Nodes.size());
	header.m_nTransitionOffset = writer.Reserve(header.m_nNodes * header.m_nNodes);
	for (const std::array<int, 3> &transition : m_Transitions)
	{
		// Node numbers start at 1, rows are the starting nodes. With 3 nodes, from 2 to 3 gives (2
		// - 1) * 3 + (3 - 1) = 5. Numbers outside 1 to the node count would miss the table. Pairs
		// that are not set stay 0.
		const int nCell = (transition[0] - 1) * header.m_nNodes + (transition[1] - 1);
		writer.At<unsigned char>(header.m_nTransitionOffset + nCell) = static_cast<unsigned char>(transition[2]);
	}
	// An array of bare offsets, each counted from the header and not from its own cell.
	header.m_nNodeNameOffset = writer.ReserveArray<int>(header.m_nNodes);
	for (int n = 0; n < header.m_nNodes; ++n)
		writer.Name(nHeader, header.m_nNodeNameOffset + 4 * n, m_Nodes[n]);

	header.m_nAutoplayLocks = static_cast<int>(m_AutoplayLocks.size());
	header.m_nAutoplayLockOffset = writer.ReserveArray<StudioIKLock_t>(header.m_nAutoplayLocks);
	for (int i = 0; i < header.m_nAutoplayLocks; ++i)
	{
		StudioIKLock_t &lock = writer.At<StudioIKLock_t>(header.m_nAutoplayLockOffset + i * static_cast<int>(sizeof(StudioIKLock_t)));
		lock.m_nChain = m_AutoplayLocks[i];
		lock.m_flPositionWeight = 1.0f;
	}

	header.m_nIncludes = static_cast<int>(m_Includes.size());
	header.m_nIncludeOffset = writer.ReserveArray<StudioInclude_t>(header.m_nIncludes);
	for (int i = 0; i < header.m_nIncludes; ++i)
	{
		const int nRecord = header.m_nIncludeOffset + i * static_cast<int>(sizeof(StudioInclude_t));
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioInclude_t, m_nLabelOffset)), m_Includes[i].first);
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioInclude_t, m_nFileNameOffset)), m_Includes[i].second);
	}

	header.m_nBodyParts = static_cast<int>(m_BodyParts.size());
	header.m_nBodyPartOffset = writer.ReserveArray<StudioBodyPart_t>(header.m_nBodyParts);
	for (int i = 0; i < header.m_nBodyParts; ++i)
	{
		const int nRecord = header.m_nBodyPartOffset + i * static_cast<int>(sizeof(StudioBodyPart_t));
		// The models are counted but not filled in; their records stay zero.
		const int nModels = writer.ReserveArray<StudioBodyModel_t>(m_BodyParts[i].m_nValue);
		StudioBodyPart_t &part = writer.At<StudioBodyPart_t>(nRecord);
		part.m_nModels = m_BodyParts[i].m_nValue;
		part.m_nModelOffset = nModels - nRecord;
		writer.Name(nRecord, nRecord + static_cast<int>(offsetof(StudioBodyPart_t, m_nNameOffset)), m_BodyParts[i].m_Name);
	}

	writer.Name(nHeader, nHeader + static_cast<int>(offsetof(StudioHeader_t, m_nSurfacePropNameOffset)), "default");
	// Must come after the last change to the local header and before Finish(), which patches the
	// surface property offset in this copy; the other way round the copy would wipe it.
	writer.At<StudioHeader_t>(nHeader) = header;
	return CStudioImage{writer.Finish()};
}

/*
 * Builds the image of a studio model, with its records laid out as they are read in place, and the
 * separate data of animations kept in a block. Write() puts the header at position 0, then each
 * step reserves zeroed room at the end, fills its records and enters their count and offset in the
 * header. Offsets inside a record mostly count from that record, those in the header from the
 * image's start. Names are only noted on the way and are placed behind all records by
 * CImageLayout::Finish().
 */
#include "studioimagewriter.h"

#include "boneframes.h"
#include "packedencoding.h"

#include "game_shared/animation/eventregistry.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/radianangles.h"
#include "qphysics/text/collisionmodeltext.h"
#include "qphysics/text/collisiontextreport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>

namespace
{
constexpr int RECORD_ALIGN = 4;
// The strings become a file section of their own, directly behind the records, so their start has
// to meet the section alignment by itself.
constexpr int STRINGS_ALIGN = 16;
// The largest 16-bit value, used for both signs so that movement up and down from the base has the
// same range.
constexpr float STREAM_RANGE = 32767.0f;
// Keeps the scale above zero for a channel that does not move, since WriteBoneAnim divides by it.
// Channels that stay within 1 unit or 1 radian of the base all end up with this scale.
constexpr float SMALLEST_SCALE = 1.0f / STREAM_RANGE;

// The image as it grows: zero-filled room for records, then the strings that
// record fields name, placed and linked at the end.
class CImageLayout
{
public:
	// Returns a position and not a pointer because the vector may move when it grows. Room is
	// zeroed, so fields nobody fills read as 0, and a size of 0 just pads and returns the present
	// end.
	int Reserve(std::size_t nSize, int nAlign = RECORD_ALIGN)
	{
		while (m_Bytes.size() % nAlign)
			m_Bytes.push_back(0);
		const int nPosition = static_cast<int>(m_Bytes.size());
		m_Bytes.resize(m_Bytes.size() + nSize, 0);
		return nPosition;
	}
	int Size() const { return static_cast<int>(m_Bytes.size()); }
	// Copies bytes, as a position need not suit the alignment of T in memory. The whole of T must
	// lie in reserved room. Putting a whole record overwrites its fields, so single fields are put
	// after it.
	template <class T> void Put(int nPosition, const T &value) { std::memcpy(&m_Bytes[nPosition], &value, sizeof(T)); }
	template <class T> T Get(int nPosition) const
	{
		T value;
		std::memcpy(&value, &m_Bytes[nPosition], sizeof(T));
		return value;
	}
	// The int at nField becomes the offset from nRecord to the text.
	void Name(int nRecord, int nField, const std::string &text) { m_Names.push_back({nRecord, nField, text}); }

	// Ends the layout: strings are added, name fields are filled and the bytes are moved out, so
	// this is called once, after the last Reserve, Put and Name.
	StudioImageBytes_t Finish()
	{
		StudioImageBytes_t image;
		while (m_Bytes.size() % STRINGS_ALIGN)
			m_Bytes.push_back(0);
		image.m_nStringsStart = m_Bytes.size();
		// Equal texts are stored once and shared by every field that names them. An empty text
		// takes a single zero byte, so its field still leads to a valid string.
		std::map<std::string, int> placed;
		for (const NameLink_t &link : m_Names)
		{
			auto found = placed.find(link.m_Text);
			if (found == placed.end())
			{
				found = placed.emplace(link.m_Text, static_cast<int>(m_Bytes.size())).first;
				m_Bytes.insert(m_Bytes.end(), link.m_Text.begin(), link.m_Text.end());
				m_Bytes.push_back(0);
			}
			// Record at 400 and text at 1200 give 800, so the reader adds the offset to the
			// record's own address.
			Put<int>(link.m_nField, found->second - link.m_nRecord);
		}
		// These zeros fall after the last string and so belong to the strings part.
		while (m_Bytes.size() % RECORD_ALIGN)
			m_Bytes.push_back(0);
		image.m_Bytes = std::move(m_Bytes);
		return image;
	}

private:
	struct NameLink_t
	{
		// The position the offset counts from; 0 for fields of the header and for the node names,
		// which count from the image's start.
		int m_nRecord;
		int m_nField;
		std::string m_Text;
	};
	std::vector<unsigned char> m_Bytes;
	std::vector<NameLink_t> m_Names;
};

// The position of a member in the image, from the position of its record. Header fields use
// offsetof alone, because the header lies at 0.
#define FIELD(record, Type, member) ((record) + static_cast<int>(offsetof(Type, member)))

// Good for one Write(): the bind pose is appended to and both layouts are emptied by it. The
// description is held by reference and must outlive the writer.
class CStudioImageWriter
{
public:
	explicit CStudioImageWriter(const ModelDesc_t &desc) : m_Desc(desc) {}

	StudioImageBytes_t Write();

private:
	void ComputeBindPose();
	void ComputeScales();
	// Each bone's usage bits: attachments and hitboxes on it or on a bone below it.
	std::vector<int> BoneUsageFlags() const;
	// The physics element (ragdoll element) each bone moves with: the one of the
	// solid on the bone, else its parent's; -1 for a bone with neither.
	std::vector<int> PhysicsBones() const;
	void WriteBones();
	void WriteBoneNameOrder();
	void WriteAttachments();
	void WriteHitboxSets();
	void WriteAnimations();
	int WriteAnimationData(CImageLayout &target, const AnimationDesc_t &animation);
	int WriteBoneAnim(CImageLayout &target, const AnimationDesc_t &animation, int nBone,
					  const std::vector<BoneFrame_t> &frames, const BoneFrame_t &base);
	void WriteStreams(CImageLayout &target, int nShorts, const std::vector<std::vector<std::int16_t>> &channels);
	void WriteAnimBlocks();
	void WriteIKRules(int nAnimation, const AnimationDesc_t &animation);
	void WriteMovement(int nAnimation, const AnimationDesc_t &animation);
	void WriteSequences();
	void WriteSequenceArrays(int nSequence, const SequenceDesc_t &sequence);
	void WritePoseParameters();
	void WriteBodyParts();
	void WriteIKChains();
	void WriteAutoplayLocks();
	void WriteFlexControllers();
	void WriteFlexRules();
	void WriteIncludes();
	void WriteNodes();
	int WriteIKLocks(const std::vector<IKLockDesc_t> &locks);
	void SetHeader(int nField, int nValue) { m_Layout.Put<int>(nField, nValue); }
	BoneFrame_t BoneBase(int nBone, bool bDelta) const;

	const ModelDesc_t &m_Desc;
	CImageLayout m_Layout;
	CImageLayout m_Block; // the data of animation block 1, in the ".ani" file
	// One matrix for each bone, in bone order, filled by ComputeBindPose.
	std::vector<Matrix3x4> m_BoneToModel;
	// The size of one stream step for each bone and axis, shared by all animations; units here,
	// radians in m_RotationScale.
	std::vector<Vector> m_PositionScale;
	std::vector<Vector> m_RotationScale;
	int m_nBoneOffset = 0;
	// Kept so that WriteIKRules and WriteMovement can find an animation's record from its number.
	int m_nAnimationOffset = 0;
};

StudioImageBytes_t CStudioImageWriter::Write()
{
	// Must be the first room reserved: header fields are put at their bare offsets, and Name(0,
	// ...) relies on the header being at 0.
	m_Layout.Reserve(sizeof(StudioHeader_t));
	char szName[STUDIO_MODEL_NAME_SIZE] = {};
	// The last byte stays 0, so a name too long for the field is cut but still ends properly.
	std::strncpy(szName, m_Desc.m_Name.c_str(), sizeof(szName) - 1);
	for (int i = 0; i < STUDIO_MODEL_NAME_SIZE; ++i)
		m_Layout.Put<char>(static_cast<int>(offsetof(StudioHeader_t, m_szName)) + i, szName[i]);
	m_Layout.Put<Vector>(offsetof(StudioHeader_t, m_vecEyePosition), m_Desc.m_vecEyePosition);
	m_Layout.Put<Vector>(STUDIO_HEADER_MINS_OFFSET, m_Desc.m_vecMins);
	m_Layout.Put<Vector>(STUDIO_HEADER_MAXS_OFFSET, m_Desc.m_vecMaxs);
	m_Layout.Put<float>(offsetof(StudioHeader_t, m_flMass), m_Desc.m_flMass);
	m_Layout.Put<std::int32_t>(offsetof(StudioHeader_t, m_nFlags), m_Desc.m_nFlags);
	m_Layout.Put<std::uint32_t>(offsetof(StudioHeader_t, m_hCompositeCache), STUDIO_MODEL_HANDLE_INVALID);
	m_Layout.Put<std::uint32_t>(offsetof(StudioHeader_t, m_hAnimBlockCache), STUDIO_MODEL_HANDLE_INVALID);
	m_Layout.Name(0, offsetof(StudioHeader_t, m_nSurfacePropNameOffset), m_Desc.m_SurfaceProp);
	if (!m_Desc.m_KeyValues.empty())
	{
		m_Layout.Name(0, offsetof(StudioHeader_t, m_nKeyValueOffset), m_Desc.m_KeyValues);
		// The size counts the closing zero. Without key values both fields stay 0.
		SetHeader(offsetof(StudioHeader_t, m_nKeyValueSize), static_cast<int>(m_Desc.m_KeyValues.size()) + 1);
	}

	// Block data never starts at 0, which means "no data".
	m_Block.Reserve(RECORD_ALIGN);
	// The bind pose and the scales come first because WriteBones copies them and WriteAnimations
	// divides by the scales. WriteAnimBlocks comes after WriteAnimations because it records how
	// large the block has grown.
	ComputeBindPose();
	ComputeScales();
	WriteBones();
	WriteBoneNameOrder();
	WriteAttachments();
	WriteHitboxSets();
	WriteAnimations();
	WriteSequences();
	WritePoseParameters();
	WriteBodyParts();
	WriteIKChains();
	WriteAutoplayLocks();
	WriteFlexControllers();
	WriteFlexRules();
	WriteIncludes();
	WriteNodes();
	WriteAnimBlocks();
	StudioImageBytes_t image = m_Layout.Finish();
	// The block layout holds a few reserved bytes even when no animation uses it, so the
	// animations decide, not its size.
	if (std::any_of(m_Desc.m_Animations.begin(), m_Desc.m_Animations.end(),
					[](const AnimationDesc_t &animation) { return animation.m_bInBlock; }))
		image.m_AnimBlock = m_Block.Finish().m_Bytes;
	return image;
}

// Multiplies each bone's local matrix by its parent's model matrix. One forward pass does it
// because a parent stands before its children, so its matrix is already in the vector.
void CStudioImageWriter::ComputeBindPose()
{
	for (const BoneDesc_t &bone : m_Desc.m_Bones)
	{
		Matrix3x4 local, model;
		AnglesOriginToMatrix3x4(bone.m_angRotation, bone.m_vecPosition, local);
		if (bone.m_nParent >= 0)
			ConcatMatrices3x4(m_BoneToModel[bone.m_nParent], local, model);
		else
			model = local;
		m_BoneToModel.push_back(model);
	}
}

// The pose that frames are measured from: zero for a delta animation, the bind pose otherwise. The
// scales, the test for unmoved bones and the streams all take it from here and so agree.
BoneFrame_t CStudioImageWriter::BoneBase(int nBone, bool bDelta) const
{
	if (bDelta)
		return BoneFrame_t{Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f)};
	const BoneDesc_t &bone = m_Desc.m_Bones[nBone];
	return BoneFrame_t{bone.m_vecPosition, bone.m_angRotation};
}

// For each bone and axis, finds the largest distance from the base over all frames of all
// animations and divides it by 32767. A bone that moves at most 20 units along x gets 20 / 32767,
// so that farthest frame is stored as 32767. One animation with a wide movement therefore makes
// the steps coarser for the others too.
void CStudioImageWriter::ComputeScales()
{
	const size_t nBones = m_Desc.m_Bones.size();
	m_PositionScale.assign(nBones, Vector(SMALLEST_SCALE, SMALLEST_SCALE, SMALLEST_SCALE));
	m_RotationScale.assign(nBones, Vector(SMALLEST_SCALE, SMALLEST_SCALE, SMALLEST_SCALE));
	for (const AnimationDesc_t &animation : m_Desc.m_Animations)
	{
		for (size_t b = 0; b < nBones; ++b)
		{
			const BoneFrame_t base = BoneBase(static_cast<int>(b), animation.m_bDelta);
			// Rotations are compared as radian angles, axis by axis, exactly as WriteBoneAnim does
			// it; a different measure there could take a value out of the 16-bit range.
			const RadianAngles baseRadians(base.m_angRotation);
			for (const BoneFrame_t &frame : ExpandBoneKeys(animation, static_cast<int>(b), base))
			{
				const RadianAngles radians(frame.m_angRotation);
				for (int i = 0; i < 3; ++i)
				{
					m_PositionScale[b][i] = std::max(m_PositionScale[b][i],
													 std::fabs(frame.m_vecPosition[i] - base.m_vecPosition[i]) / STREAM_RANGE);
					m_RotationScale[b][i] =
						std::max(m_RotationScale[b][i], std::fabs(radians[i] - baseRadians[i]) / STREAM_RANGE);
				}
			}
		}
	}
}

namespace
{
// Every bone is solid to traces: hitboxes on it are hit by any solid mask.
constexpr int BONE_CONTENTS_SOLID = 0x1;
} // namespace

std::vector<int> CStudioImageWriter::BoneUsageFlags() const
{
	std::vector<int> usage(m_Desc.m_Bones.size(), 0);
	for (const AttachmentDesc_t &attachment : m_Desc.m_Attachments)
	{
		// A bone number outside the model is passed over, so it marks nothing.
		if (attachment.m_nBone >= 0 && attachment.m_nBone < static_cast<int>(usage.size()))
			usage[attachment.m_nBone] |= BONE_NEEDED_FOR_ATTACHMENT;
	}
	for (const HitboxSetDesc_t &set : m_Desc.m_HitboxSets)
	{
		for (const HitboxDesc_t &hitbox : set.m_Hitboxes)
		{
			if (hitbox.m_nBone >= 0 && hitbox.m_nBone < static_cast<int>(usage.size()))
				usage[hitbox.m_nBone] |= BONE_NEEDED_FOR_HITBOX;
		}
	}
	// A bone's matrix needs its parent's: parents come first, so children hand their use down.
	for (int b = static_cast<int>(usage.size()) - 1; b >= 0; --b)
	{
		// Going backwards, a bone has collected the use of all its children before it passes its
		// own on. With a hitbox on bone 2, below 1, below 0, bone 2 marks 1 and then 1 marks 0.
		const int parent = m_Desc.m_Bones[b].m_nParent;
		if (parent >= 0 && parent < b)
			usage[parent] |= usage[b];
	}
	return usage;
}

std::vector<int> CStudioImageWriter::PhysicsBones() const
{
	std::vector<int> elements(m_Desc.m_Bones.size(), -1);
	// Without collision text every bone keeps -1.
	if (m_Desc.m_Collision.empty())
		return elements;
	// The collision text's own faults are told when the engine reads it.
	CCollisionTextReport quiet(m_Desc.m_Name, false);
	CollisionModelData_t collision = ReadCollisionModelText(m_Desc.m_Collision, quiet);
	std::vector<std::string> names;
	names.reserve(m_Desc.m_Bones.size());
	// The names go in bone order, so the bone number of a solid can index elements directly.
	for (const BoneDesc_t &bone : m_Desc.m_Bones)
		names.push_back(bone.m_Name);
	AssignCollisionBones(collision, names);
	// A ragdoll numbers its elements in the order the solids are written,
	// leaving out those on no bone of the model.
	int nElement = 0;
	for (const CollisionSolid_t &solid : collision.m_Solids)
	{
		if (solid.m_nBone < 0)
			continue;
		// The first solid on a bone wins, but a second one still uses up a number. Solids on bones
		// 0, none, 0 and 3 count as 0, skipped, 1 and 2, so bone 0 gets 0 and bone 3 gets 2.
		if (elements[solid.m_nBone] < 0)
			elements[solid.m_nBone] = nElement;
		++nElement;
	}
	// Parents come first, so a bone without a solid takes its parent's settled one.
	for (size_t b = 0; b < elements.size(); ++b)
	{
		// The forward pass carries an element down through a whole chain of bones without solids;
		// a root without one stays at -1.
		const int parent = m_Desc.m_Bones[b].m_nParent;
		if (elements[b] < 0 && parent >= 0 && parent < static_cast<int>(b))
			elements[b] = elements[parent];
	}
	return elements;
}

// Gathers what the earlier steps and the usage and physics helpers worked out into one record for
// each bone, placed so that the bone number is the array index.
void CStudioImageWriter::WriteBones()
{
	const int nBones = static_cast<int>(m_Desc.m_Bones.size());
	m_nBoneOffset = m_Layout.Reserve(sizeof(StudioBone_t) * nBones);
	SetHeader(offsetof(StudioHeader_t, m_nBones), nBones);
	SetHeader(offsetof(StudioHeader_t, m_nBoneOffset), m_nBoneOffset);
	const std::vector<int> usage = BoneUsageFlags();
	const std::vector<int> physicsBones = PhysicsBones();
	for (int b = 0; b < nBones; ++b)
	{
		const BoneDesc_t &desc = m_Desc.m_Bones[b];
		const int nRecord = m_nBoneOffset + b * static_cast<int>(sizeof(StudioBone_t));
		StudioBone_t bone{};
		bone.m_nParent = desc.m_nParent;
		bone.m_vecPosition = desc.m_vecPosition;
		// The rotation is stored twice, as a quaternion and as radian angles; the angles are the
		// base from which the rotation streams of non-delta animations count.
		AnglesToQuaternion(desc.m_angRotation, bone.m_qRotation);
		bone.m_angRotation = RadianAngles(desc.m_angRotation);
		bone.m_vecPositionScale = m_PositionScale[b];
		bone.m_vecRotationScale = m_RotationScale[b];
		// Inverted, the bind matrix takes a point from model space into the bone's own space.
		InvertMatrix3x4(m_BoneToModel[b], bone.m_matPoseToBone);
		// The identity rotation; leaving the field zeroed would give a quaternion that is no
		// rotation.
		bone.m_qAlignment = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		bone.m_nPhysicsBone = physicsBones[b];
		bone.m_nFlags = usage[b];
		bone.m_nContents = BONE_CONTENTS_SOLID;
		m_Layout.Put(nRecord, bone);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioBone_t, m_nNameOffset), desc.m_Name);
	}
}

// Writes the bone numbers sorted by name without regard to case. Bones "pelvis", "Arm" and "head"
// give 1, 2, 0. Names that differ only in case keep their bone order.
void CStudioImageWriter::WriteBoneNameOrder()
{
	std::vector<int> order(m_Desc.m_Bones.size());
	for (size_t i = 0; i < order.size(); ++i)
		order[i] = static_cast<int>(i);
	std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
		return strcasecmp(m_Desc.m_Bones[a].m_Name.c_str(), m_Desc.m_Bones[b].m_Name.c_str()) < 0;
	});
	// One byte an entry is enough for at most 128 bones, so no alignment is needed; the next
	// Reserve pads again.
	const int nOffset = m_Layout.Reserve(order.size(), 1);
	SetHeader(offsetof(StudioHeader_t, m_nBoneNameOrderOffset), nOffset);
	for (size_t i = 0; i < order.size(); ++i)
		m_Layout.Put<unsigned char>(nOffset + static_cast<int>(i), static_cast<unsigned char>(order[i]));
}

void CStudioImageWriter::WriteAttachments()
{
	const int nCount = static_cast<int>(m_Desc.m_Attachments.size());
	// With no attachments nothing is reserved and the offset merely marks the present end; the
	// count of 0 tells the reader there are none. The other arrays work alike.
	const int nOffset = m_Layout.Reserve(sizeof(StudioAttachment_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nAttachments), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nAttachmentOffset), nOffset);
	for (int i = 0; i < nCount; ++i)
	{
		const AttachmentDesc_t &desc = m_Desc.m_Attachments[i];
		const int nRecord = nOffset + i * static_cast<int>(sizeof(StudioAttachment_t));
		StudioAttachment_t attachment{};
		attachment.m_nFlags = desc.m_bWorldAligned ? STUDIO_ATTACHMENT_WORLD_AXES : 0;
		attachment.m_nBone = desc.m_nBone;
		// Angles and origin become one matrix in the space of the attachment's bone.
		AnglesOriginToMatrix3x4(desc.m_angAngles, desc.m_vecOrigin, attachment.m_matLocal);
		m_Layout.Put(nRecord, attachment);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioAttachment_t, m_nNameOffset), desc.m_Name);
	}
}

void CStudioImageWriter::WriteHitboxSets()
{
	const int nSets = static_cast<int>(m_Desc.m_HitboxSets.size());
	// All set records are reserved together before any hitboxes, because they must form one
	// unbroken array.
	const int nOffset = m_Layout.Reserve(sizeof(StudioHitboxSet_t) * nSets);
	SetHeader(offsetof(StudioHeader_t, m_nHitboxSets), nSets);
	SetHeader(offsetof(StudioHeader_t, m_nHitboxSetOffset), nOffset);
	for (int s = 0; s < nSets; ++s)
	{
		const HitboxSetDesc_t &desc = m_Desc.m_HitboxSets[s];
		const int nRecord = nOffset + s * static_cast<int>(sizeof(StudioHitboxSet_t));
		const int nHitboxes = static_cast<int>(desc.m_Hitboxes.size());
		const int nHitboxOffset = m_Layout.Reserve(sizeof(StudioHitbox_t) * nHitboxes);
		// The hitboxes are found from their set: a record at 1000 with hitboxes at 1048 stores 48.
		m_Layout.Put(nRecord, StudioHitboxSet_t{0, nHitboxes, nHitboxOffset - nRecord});
		m_Layout.Name(nRecord, FIELD(nRecord, StudioHitboxSet_t, m_nNameOffset), desc.m_Name);
		for (int h = 0; h < nHitboxes; ++h)
		{
			StudioHitbox_t hitbox{};
			hitbox.m_nBone = desc.m_Hitboxes[h].m_nBone;
			hitbox.m_nGroup = desc.m_Hitboxes[h].m_nGroup;
			hitbox.m_vecMin = desc.m_Hitboxes[h].m_vecMins;
			hitbox.m_vecMax = desc.m_Hitboxes[h].m_vecMaxs;
			m_Layout.Put(nHitboxOffset + h * static_cast<int>(sizeof(StudioHitbox_t)), hitbox);
		}
	}
}

// Puts each record whole first, then lets the IK rules, the movement and the frame data fill in
// their own fields. Putting the record later would wipe those fields.
void CStudioImageWriter::WriteAnimations()
{
	const int nCount = static_cast<int>(m_Desc.m_Animations.size());
	m_nAnimationOffset = m_Layout.Reserve(sizeof(StudioAnimation_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nAnimations), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nAnimationOffset), m_nAnimationOffset);
	for (int a = 0; a < nCount; ++a)
	{
		const AnimationDesc_t &desc = m_Desc.m_Animations[a];
		const int nRecord = m_nAnimationOffset + a * static_cast<int>(sizeof(StudioAnimation_t));
		StudioAnimation_t animation{};
		// Added to the record's address this gives the start of the image, so a record alone is
		// enough to find it.
		animation.m_nBaseOffset = -nRecord;
		animation.m_flFramesPerSecond = desc.m_flFramesPerSecond;
		animation.m_nFlags = desc.m_bDelta ? STUDIO_ANIMATION_DELTA : 0;
		animation.m_nFrames = desc.m_nFrames;
		m_Layout.Put(nRecord, animation);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioAnimation_t, m_nNameOffset), desc.m_Name);
		WriteIKRules(a, desc);
		WriteMovement(a, desc);
		// Only the frame data moves to the block; the record, IK rules and movement stay in the
		// model.
		CImageLayout &target = desc.m_bInBlock ? m_Block : m_Layout;
		if (desc.m_bInBlock)
			target.Reserve(0, RECORD_ALIGN); // every block animation's data starts aligned
		// 0 means that every bone stays at its base. It cannot be a real position, since both
		// layouts begin with reserved bytes.
		const int nData = WriteAnimationData(target, desc);
		if (!nData)
			m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nFlags), animation.m_nFlags | STUDIO_ANIMATION_ALL_ZERO);
		else if (desc.m_bInBlock)
		{
			// Data in the block is found from the block's start, while data in the model is found
			// from the animation's record.
			m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nAnimBlock), 1);
			m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nAnimOffset), nData);
		}
		else
			m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nAnimOffset), nData - nRecord);
	}
}

// Appends the rules of one animation and links them to its record, which must already be in place.
// Without rules the count and offset keep their zeros.
void CStudioImageWriter::WriteIKRules(int nAnimation, const AnimationDesc_t &animation)
{
	const int nRecord = m_nAnimationOffset + nAnimation * static_cast<int>(sizeof(StudioAnimation_t));
	const int nRules = static_cast<int>(animation.m_IKRules.size());
	if (!nRules)
		return;
	const int nOffset = m_Layout.Reserve(sizeof(StudioIKRule_t) * nRules);
	m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nIKRules), nRules);
	m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nIKRuleOffset), nOffset - nRecord);
	for (int r = 0; r < nRules; ++r)
	{
		const IKRuleDesc_t &desc = animation.m_IKRules[r];
		const int nRule = nOffset + r * static_cast<int>(sizeof(StudioIKRule_t));
		StudioIKRule_t rule{};
		rule.m_nType = desc.m_nType;
		rule.m_nChain = desc.m_nChain;
		rule.m_nBone = desc.m_nBone;
		rule.m_nSlot = desc.m_nSlot;
		rule.m_flHeight = desc.m_flHeight;
		rule.m_flRadius = desc.m_flRadius;
		rule.m_flFloor = desc.m_flFloor;
		rule.m_qRotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		rule.m_flStart = desc.m_flStart;
		rule.m_flPeak = desc.m_flPeak;
		rule.m_flTail = desc.m_flTail;
		rule.m_flEnd = desc.m_flEnd;
		m_Layout.Put(nRule, rule);
		// Without an attachment the name offset stays 0, unlike an empty name, which would lead to
		// an empty string.
		if (!desc.m_Attachment.empty())
			m_Layout.Name(nRule, FIELD(nRule, StudioIKRule_t, m_nAttachmentNameOffset), desc.m_Attachment);
	}
}

// An animation's movement is one piece over all its frames at an even speed:
// its velocities are the distance the piece covers.
void CStudioImageWriter::WriteMovement(int nAnimation, const AnimationDesc_t &animation)
{
	// An animation that stays in place gets no piece, which also keeps the division below from
	// meeting 0.
	const float flDistance = animation.m_vecMovement.Length();
	if (flDistance <= 0.0f)
		return;
	const int nRecord = m_nAnimationOffset + nAnimation * static_cast<int>(sizeof(StudioAnimation_t));
	const int nOffset = m_Layout.Reserve(sizeof(StudioMovement_t));
	m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nMovements), 1);
	m_Layout.Put<int>(FIELD(nRecord, StudioAnimation_t, m_nMovementOffset), nOffset - nRecord);
	StudioMovement_t piece{};
	// Frames count from 0, so 30 frames end at frame 29.
	piece.m_nEndFrame = animation.m_nFrames - 1;
	piece.m_flStartVelocity = flDistance;
	piece.m_flEndVelocity = flDistance;
	// A movement of (30, 40, 0) has distance 50 and direction (0.6, 0.8, 0).
	piece.m_vecDirection = animation.m_vecMovement * (1.0f / flDistance);
	piece.m_vecPosition = animation.m_vecMovement;
	m_Layout.Put(nOffset, piece);
}

// Writes a record for each bone that leaves its base, in bone order, chained by offsets, and
// returns the position of the first one or 0 if there is none.
int CStudioImageWriter::WriteAnimationData(CImageLayout &target, const AnimationDesc_t &animation)
{
	int nFirst = 0;
	int nPrevious = 0;
	for (int b = 0; b < static_cast<int>(m_Desc.m_Bones.size()); ++b)
	{
		const BoneFrame_t base = BoneBase(b, animation.m_bDelta);
		const std::vector<BoneFrame_t> frames = ExpandBoneKeys(animation, b, base);
		// The comparison is exact: a bone equal to its base in every frame needs no record, as the
		// base already gives its pose.
		const bool bAtBase = std::all_of(frames.begin(), frames.end(), [&base](const BoneFrame_t &frame) {
			return frame.m_vecPosition == base.m_vecPosition && frame.m_angRotation == base.m_angRotation;
		});
		if (bAtBase)
			continue;
		const int nRecord = WriteBoneAnim(target, animation, b, frames, base);
		// The link can be set only now, because the previous bone's streams lie between the two
		// records and their length varies. The last record keeps 0, which ends the chain.
		if (nPrevious)
			target.Put<std::int16_t>(FIELD(nPrevious, StudioBoneAnim_t, m_nNextOffset),
									 static_cast<std::int16_t>(nRecord - nPrevious));
		else
			nFirst = nRecord;
		nPrevious = nRecord;
	}
	return nFirst;
}

// Writes one bone in one of two forms and returns its record's position. The packed form holds a
// single pose for the whole animation; the stream form holds a value for each frame and axis as
// steps from the base.
int CStudioImageWriter::WriteBoneAnim(CImageLayout &target, const AnimationDesc_t &animation, int nBone,
									  const std::vector<BoneFrame_t> &frames, const BoneFrame_t &base)
{
	const bool bConstant = std::all_of(frames.begin(), frames.end(), [&frames](const BoneFrame_t &frame) {
		return frame.m_vecPosition == frames[0].m_vecPosition && frame.m_angRotation == frames[0].m_angRotation;
	});
	// Automatic picks the packed form when all frames are equal. Raw asks for it whatever the
	// frames hold, and then just the first one is kept.
	const bool bRaw = animation.m_Form == AnimForm_t::Raw || (animation.m_Form == AnimForm_t::Automatic && bConstant);
	// The 12 bytes behind the head serve both forms: a 6-byte quaternion and a 6-byte vector, or
	// two groups of three 16-bit stream offsets.
	const int nRecord = target.Reserve(sizeof(StudioBoneAnim_t) + 12, 2);
	StudioBoneAnim_t head{static_cast<std::uint8_t>(nBone), 0, 0};
	const int nData = nRecord + static_cast<int>(sizeof(StudioBoneAnim_t));
	if (bRaw)
	{
		head.m_nFlags = STUDIO_BONEANIM_PACKED_ROTATION | STUDIO_BONEANIM_PACKED_POSITION;
		Quaternion q;
		AnglesToQuaternion(frames[0].m_angRotation, q);
		// The packed form stores the pose itself, not its distance from the base.
		target.Put(nData, EncodeQuaternion48(q));
		target.Put(nData + 6, EncodeVector48(frames[0].m_vecPosition));
		target.Put(nRecord, head);
		return nRecord;
	}
	head.m_nFlags = STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS;
	target.Put(nRecord, head);
	const RadianAngles baseRadians(base.m_angRotation);
	std::vector<std::vector<std::int16_t>> rotation(3), position(3);
	for (const BoneFrame_t &frame : frames)
	{
		const RadianAngles radians(frame.m_angRotation);
		for (int i = 0; i < 3; ++i)
		{
			// ComputeScales took the largest distance over these same frames, so the quotient
			// stays within 32767 either way. With a scale of 20 / 32767, a distance of -5 units
			// becomes -8192.
			rotation[i].push_back(static_cast<std::int16_t>(
				std::lround((radians[i] - baseRadians[i]) / m_RotationScale[nBone][i])));
			position[i].push_back(static_cast<std::int16_t>(
				std::lround((frame.m_vecPosition[i] - base.m_vecPosition[i]) / m_PositionScale[nBone][i])));
		}
	}
	// Rotation offsets fill the first 6 bytes and position offsets the next 6; each group's
	// offsets count from the start of that group.
	WriteStreams(target, nData, rotation);
	WriteStreams(target, nData + 6, position);
	return nRecord;
}

// Encodes three channels, appends their streams and enters where each begins in the three shorts
// at nShorts, which the caller has reserved.
void CStudioImageWriter::WriteStreams(CImageLayout &target, int nShorts,
									 const std::vector<std::vector<std::int16_t>> &channels)
{
	for (int i = 0; i < 3; ++i)
	{
		// A channel that stays at its base gets no stream; its short keeps 0, which stands for no
		// movement on that axis.
		const bool bZero = std::all_of(channels[i].begin(), channels[i].end(), [](std::int16_t v) { return v == 0; });
		if (bZero)
			continue;
		const std::vector<std::int16_t> stream = EncodeValueStream(channels[i]);
		const int nStream = target.Reserve(stream.size() * sizeof(std::int16_t), 2);
		for (size_t k = 0; k < stream.size(); ++k)
			target.Put<std::int16_t>(nStream + static_cast<int>(k * 2), stream[k]);
		// Counts from the first short of the group, not from the channel's own: shorts at 204 and
		// a stream at 216 give 12 for any of the three.
		target.Put<std::int16_t>(nShorts + i * 2, static_cast<std::int16_t>(nStream - nShorts));
	}
}

// Writes the sequence records as one array and has WriteSequenceArrays append what hangs on each.
// The record is put whole before its name fields, key values and arrays are linked.
void CStudioImageWriter::WriteSequences()
{
	const int nCount = static_cast<int>(m_Desc.m_Sequences.size());
	const int nOffset = m_Layout.Reserve(sizeof(StudioSequence_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nSequences), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nSequenceOffset), nOffset);
	for (int s = 0; s < nCount; ++s)
	{
		const SequenceDesc_t &desc = m_Desc.m_Sequences[s];
		const int nRecord = nOffset + s * static_cast<int>(sizeof(StudioSequence_t));
		StudioSequence_t sequence{};
		sequence.m_nBaseOffset = -nRecord;
		sequence.m_nFlags = desc.m_nFlags;
		sequence.m_nActivityWeight = desc.m_nActivityWeight;
		// Every sequence gets the box of the whole model.
		sequence.m_vecBoxMin = m_Desc.m_vecMins;
		sequence.m_vecBoxMax = m_Desc.m_vecMaxs;
		// The number of grid cells: 3 columns and 2 rows make 6 blends.
		sequence.m_nBlends = desc.m_nColumns * desc.m_nRows;
		sequence.m_nGroupSize[0] = desc.m_nColumns;
		sequence.m_nGroupSize[1] = desc.m_nRows;
		for (int axis = 0; axis < 2; ++axis)
		{
			sequence.m_nParamIndex[axis] = desc.m_nParam[axis];
			sequence.m_flParamStart[axis] = desc.m_flParamStart[axis];
			sequence.m_flParamEnd[axis] = desc.m_flParamEnd[axis];
		}
		sequence.m_flFadeInTime = desc.m_flFadeIn;
		sequence.m_flFadeOutTime = desc.m_flFadeOut;
		sequence.m_nEntryNode = desc.m_nEntryNode;
		sequence.m_nExitNode = desc.m_nExitNode;
		// The count comes from the first animation of the grid, so the grid needs at least one
		// entry and its numbers must be valid animation indexes.
		sequence.m_nIKRules = static_cast<int>(m_Desc.m_Animations[desc.m_Grid[0]].m_IKRules.size());
		m_Layout.Put(nRecord, sequence);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioSequence_t, m_nLabelOffset), desc.m_Label);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioSequence_t, m_nActivityNameOffset), desc.m_Activity);
		if (!desc.m_KeyValues.empty())
		{
			m_Layout.Name(nRecord, FIELD(nRecord, StudioSequence_t, m_nKeyValueOffset), desc.m_KeyValues);
			m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nKeyValueSize), static_cast<int>(desc.m_KeyValues.size()) + 1);
		}
		WriteSequenceArrays(s, desc);
	}
}

void CStudioImageWriter::WriteSequenceArrays(int nSequence, const SequenceDesc_t &desc)
{
	// Reads the array's start back from the header, so WriteSequences must set that field before
	// it calls this.
	const int nRecord = m_Layout.Get<int>(offsetof(StudioHeader_t, m_nSequenceOffset)) +
						nSequence * static_cast<int>(sizeof(StudioSequence_t));
	// Animation numbers are stored as shorts, in the order of the description's grid.
	const int nGrid = m_Layout.Reserve(desc.m_Grid.size() * sizeof(std::int16_t), 2);
	for (size_t i = 0; i < desc.m_Grid.size(); ++i)
		m_Layout.Put<std::int16_t>(nGrid + static_cast<int>(i * 2), static_cast<std::int16_t>(desc.m_Grid[i]));
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nAnimIndexOffset), nGrid - nRecord);

	const int nBones = static_cast<int>(m_Desc.m_Bones.size());
	const int nWeights = m_Layout.Reserve(sizeof(float) * nBones);
	// Each sequence gets its own table, with full weight for every bone.
	for (int b = 0; b < nBones; ++b)
		m_Layout.Put<float>(nWeights + b * 4, 1.0f);
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nBoneWeightOffset), nWeights - nRecord);

	const int nEvents = static_cast<int>(desc.m_Events.size());
	const int nEventOffset = m_Layout.Reserve(sizeof(StudioEvent_t) * nEvents);
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nEvents), nEvents);
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nEventOffset), nEventOffset - nRecord);
	for (int e = 0; e < nEvents; ++e)
	{
		const EventDesc_t &eventDesc = desc.m_Events[e];
		const int nEvent = nEventOffset + e * static_cast<int>(sizeof(StudioEvent_t));
		StudioEvent_t event{};
		event.m_flCycle = eventDesc.m_flCycle;
		event.m_nEvent = eventDesc.m_nEvent;
		// An event with a name is marked to be known by it; the number is stored in either case.
		event.m_nType = eventDesc.m_Name.empty() ? 0 : ANIMEVENT_BY_NAME;
		// Longer options are cut, and the zeroed last byte still ends the text.
		std::strncpy(event.m_szOptions, eventDesc.m_Options.c_str(), sizeof(event.m_szOptions) - 1);
		m_Layout.Put(nEvent, event);
		m_Layout.Name(nEvent, FIELD(nEvent, StudioEvent_t, m_nNameOffset), eventDesc.m_Name);
	}

	const int nLayers = static_cast<int>(desc.m_AutoLayers.size());
	const int nLayerOffset = m_Layout.Reserve(sizeof(StudioAutoLayer_t) * nLayers);
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nAutoLayers), nLayers);
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nAutoLayerOffset), nLayerOffset - nRecord);
	for (int l = 0; l < nLayers; ++l)
	{
		const AutoLayerDesc_t &layer = desc.m_AutoLayers[l];
		// The two lists run side by side: entry l of m_AutoLayerSequences is the sequence number
		// of layer l, so both must have the same length.
		m_Layout.Put(nLayerOffset + l * static_cast<int>(sizeof(StudioAutoLayer_t)),
					 StudioAutoLayer_t{desc.m_AutoLayerSequences[l], layer.m_nFlags, layer.m_flStart, layer.m_flPeak,
									   layer.m_flTail, layer.m_flEnd});
	}

	const int nLocks = WriteIKLocks(desc.m_IKLocks);
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nIKLocks), static_cast<int>(desc.m_IKLocks.size()));
	m_Layout.Put<int>(FIELD(nRecord, StudioSequence_t, m_nIKLockOffset), nLocks - nRecord);
}

// Shared by sequences and the model's autoplay locks. It returns a position from the image's
// start; a sequence subtracts its record's position, the header stores it as it is.
int CStudioImageWriter::WriteIKLocks(const std::vector<IKLockDesc_t> &locks)
{
	const int nOffset = m_Layout.Reserve(sizeof(StudioIKLock_t) * locks.size());
	for (size_t l = 0; l < locks.size(); ++l)
	{
		StudioIKLock_t lock{};
		lock.m_nChain = locks[l].m_nChain;
		lock.m_flPositionWeight = locks[l].m_flPositionWeight;
		lock.m_flLocalRotationWeight = locks[l].m_flLocalRotationWeight;
		m_Layout.Put(nOffset + static_cast<int>(l * sizeof(StudioIKLock_t)), lock);
	}
	return nOffset;
}

void CStudioImageWriter::WritePoseParameters()
{
	const int nCount = static_cast<int>(m_Desc.m_PoseParameters.size());
	const int nOffset = m_Layout.Reserve(sizeof(StudioPoseParam_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nPoseParameters), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nPoseParameterOffset), nOffset);
	for (int i = 0; i < nCount; ++i)
	{
		const PoseParamDesc_t &desc = m_Desc.m_PoseParameters[i];
		const int nRecord = nOffset + i * static_cast<int>(sizeof(StudioPoseParam_t));
		// The name offset is 0 for now and is filled in when the layout is finished.
		m_Layout.Put(nRecord, StudioPoseParam_t{0, 0, desc.m_flStart, desc.m_flEnd, desc.m_flLoop});
		m_Layout.Name(nRecord, FIELD(nRecord, StudioPoseParam_t, m_nNameOffset), desc.m_Name);
	}
}

void CStudioImageWriter::WriteBodyParts()
{
	const int nCount = static_cast<int>(m_Desc.m_BodyParts.size());
	const int nOffset = m_Layout.Reserve(sizeof(StudioBodyPart_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nBodyParts), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nBodyPartOffset), nOffset);
	// The product of the model counts of the parts before, so that one number can hold a choice
	// for each part. Parts with 2, 3 and 4 models get 1, 2 and 6.
	int nBase = 1;
	for (int p = 0; p < nCount; ++p)
	{
		const BodyPartDesc_t &desc = m_Desc.m_BodyParts[p];
		const int nRecord = nOffset + p * static_cast<int>(sizeof(StudioBodyPart_t));
		const int nModels = m_Layout.Reserve(sizeof(StudioBodyModel_t) * desc.m_nModels);
		m_Layout.Put(nRecord, StudioBodyPart_t{0, desc.m_nModels, nBase, nModels - nRecord});
		m_Layout.Name(nRecord, FIELD(nRecord, StudioBodyPart_t, m_nNameOffset), desc.m_Name);
		// Worked out in 64 bits: the product of a capped base and up to 256 models passes the int range.
		nBase = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(nBase) * desc.m_nModels, 1 << 24));
		const int nEyeballs = static_cast<int>(desc.m_Eyeballs.size());
		const int nEyeballOffset = m_Layout.Reserve(sizeof(StudioEyeball_t) * nEyeballs);
		// The eyeballs are linked to the part's first model; the others keep the zeros of their
		// room, so they have none.
		m_Layout.Put<int>(FIELD(nModels, StudioBodyModel_t, m_nEyeballs), nEyeballs);
		m_Layout.Put<int>(FIELD(nModels, StudioBodyModel_t, m_nEyeballOffset), nEyeballOffset - nModels);
		for (int e = 0; e < nEyeballs; ++e)
		{
			StudioEyeball_t eyeball{};
			eyeball.m_nBone = desc.m_Eyeballs[e].m_nBone;
			eyeball.m_vecOrigin = desc.m_Eyeballs[e].m_vecOrigin;
			m_Layout.Put(nEyeballOffset + e * static_cast<int>(sizeof(StudioEyeball_t)), eyeball);
		}
	}
}

void CStudioImageWriter::WriteIKChains()
{
	const int nCount = static_cast<int>(m_Desc.m_IKChains.size());
	const int nOffset = m_Layout.Reserve(sizeof(StudioIKChain_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nIKChains), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nIKChainOffset), nOffset);
	for (int c = 0; c < nCount; ++c)
	{
		const IKChainDesc_t &desc = m_Desc.m_IKChains[c];
		const int nRecord = nOffset + c * static_cast<int>(sizeof(StudioIKChain_t));
		// Every chain has the same number of links, whatever the description holds.
		const int nLinks = m_Layout.Reserve(sizeof(StudioIKLink_t) * STUDIO_IK_CHAIN_LINKS);
		m_Layout.Put(nRecord, StudioIKChain_t{0, 0, STUDIO_IK_CHAIN_LINKS, nLinks - nRecord});
		m_Layout.Name(nRecord, FIELD(nRecord, StudioIKChain_t, m_nNameOffset), desc.m_Name);
		for (int l = 0; l < STUDIO_IK_CHAIN_LINKS; ++l)
		{
			StudioIKLink_t link{};
			link.m_nBone = desc.m_nBones[l];
			// The knee direction goes on the first link; the others carry a zero vector.
			link.m_vecKneeDir = l == 0 ? desc.m_vecKnee : Vector(0.0f, 0.0f, 0.0f);
			m_Layout.Put(nLinks + l * static_cast<int>(sizeof(StudioIKLink_t)), link);
		}
	}
}

void CStudioImageWriter::WriteAutoplayLocks()
{
	SetHeader(offsetof(StudioHeader_t, m_nAutoplayLocks), static_cast<int>(m_Desc.m_AutoplayLocks.size()));
	SetHeader(offsetof(StudioHeader_t, m_nAutoplayLockOffset), WriteIKLocks(m_Desc.m_AutoplayLocks));
}

void CStudioImageWriter::WriteFlexControllers()
{
	const int nCount = static_cast<int>(m_Desc.m_FlexControllers.size());
	const int nOffset = m_Layout.Reserve(sizeof(StudioFlexController_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nFlexControllers), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nFlexControllerOffset), nOffset);
	for (int i = 0; i < nCount; ++i)
	{
		const FlexControllerDesc_t &desc = m_Desc.m_FlexControllers[i];
		const int nRecord = nOffset + i * static_cast<int>(sizeof(StudioFlexController_t));
		m_Layout.Put(nRecord, StudioFlexController_t{0, 0, -1, desc.m_flMin, desc.m_flMax});
		// Two separate texts; controllers of the same type share one stored copy of its name.
		m_Layout.Name(nRecord, FIELD(nRecord, StudioFlexController_t, m_nTypeNameOffset), desc.m_Type);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioFlexController_t, m_nNameOffset), desc.m_Name);
	}
}

void CStudioImageWriter::WriteFlexRules()
{
	// A model without rules keeps the layout it had before models had rules.
	if (m_Desc.m_FlexRules.empty())
		return;
	// The descriptions are written together with the rules, which refer to them by number, and so
	// are left out when there are no rules.
	const int nDescs = static_cast<int>(m_Desc.m_FlexDescs.size());
	const int nDescOffset = m_Layout.Reserve(sizeof(StudioFlexDesc_t) * nDescs);
	SetHeader(offsetof(StudioHeader_t, m_nFlexDescs), nDescs);
	SetHeader(offsetof(StudioHeader_t, m_nFlexDescOffset), nDescOffset);
	for (int i = 0; i < nDescs; ++i)
	{
		const int nRecord = nDescOffset + i * static_cast<int>(sizeof(StudioFlexDesc_t));
		// The zeroed room is the whole record; only its name has to be linked.
		m_Layout.Name(nRecord, FIELD(nRecord, StudioFlexDesc_t, m_nNameOffset), m_Desc.m_FlexDescs[i]);
	}
	const int nRules = static_cast<int>(m_Desc.m_FlexRules.size());
	const int nRuleOffset = m_Layout.Reserve(sizeof(StudioFlexRule_t) * nRules);
	SetHeader(offsetof(StudioHeader_t, m_nFlexRules), nRules);
	SetHeader(offsetof(StudioHeader_t, m_nFlexRuleOffset), nRuleOffset);
	for (int r = 0; r < nRules; ++r)
	{
		const FlexRuleDesc_t &rule = m_Desc.m_FlexRules[r];
		const int nRecord = nRuleOffset + r * static_cast<int>(sizeof(StudioFlexRule_t));
		const int nOps = static_cast<int>(rule.m_Ops.size());
		const int nOpOffset = m_Layout.Reserve(sizeof(StudioFlexOp_t) * nOps);
		m_Layout.Put(nRecord, StudioFlexRule_t{rule.m_nFlexDesc, nOps, nOpOffset - nRecord});
		for (int o = 0; o < nOps; ++o)
		{
			StudioFlexOp_t op{};
			op.m_nOp = rule.m_Ops[o].m_nOp;
			// Only the field that the operation uses is set: a value for a constant, an index for
			// all others.
			if (op.m_nOp == FLEXOP_CONSTANT)
				op.m_flValue = rule.m_Ops[o].m_flValue;
			else
				op.m_nIndex = rule.m_Ops[o].m_nIndex;
			m_Layout.Put(nOpOffset + o * static_cast<int>(sizeof(StudioFlexOp_t)), op);
		}
	}
}

void CStudioImageWriter::WriteIncludes()
{
	const int nCount = static_cast<int>(m_Desc.m_Includes.size());
	const int nOffset = m_Layout.Reserve(sizeof(StudioInclude_t) * nCount);
	SetHeader(offsetof(StudioHeader_t, m_nIncludes), nCount);
	SetHeader(offsetof(StudioHeader_t, m_nIncludeOffset), nOffset);
	for (int i = 0; i < nCount; ++i)
	{
		const int nRecord = nOffset + i * static_cast<int>(sizeof(StudioInclude_t));
		// Both fields are name links, so no record has to be put first.
		m_Layout.Name(nRecord, FIELD(nRecord, StudioInclude_t, m_nLabelOffset), m_Desc.m_Includes[i].m_Label);
		m_Layout.Name(nRecord, FIELD(nRecord, StudioInclude_t, m_nFileNameOffset), m_Desc.m_Includes[i].m_FileName);
	}
}

void CStudioImageWriter::WriteAnimBlocks()
{
	if (std::none_of(m_Desc.m_Animations.begin(), m_Desc.m_Animations.end(),
					 [](const AnimationDesc_t &animation) { return animation.m_bInBlock; }))
		return;
	// Block 0 is the model file itself; block 1 is all of the ".ani" file's data.
	const int nOffset = m_Layout.Reserve(sizeof(StudioAnimBlock_t) * 2);
	// The first entry stays zeroed. The second spans the block from its start to the size reached
	// so far, so nothing may be added to the block afterwards.
	m_Layout.Put(nOffset + static_cast<int>(sizeof(StudioAnimBlock_t)), StudioAnimBlock_t{0, m_Block.Size()});
	SetHeader(offsetof(StudioHeader_t, m_nAnimBlocks), 2);
	SetHeader(offsetof(StudioHeader_t, m_nAnimBlockOffset), nOffset);
	m_Layout.Name(0, offsetof(StudioHeader_t, m_nAniFileNameOffset), AnimBlockFileName(m_Desc.m_Name));
}

void CStudioImageWriter::WriteNodes()
{
	const int nNodes = static_cast<int>(m_Desc.m_Nodes.size());
	SetHeader(offsetof(StudioHeader_t, m_nNodes), nNodes);
	// An array of bare offsets without records, so each name counts from the image's start.
	const int nNames = m_Layout.Reserve(sizeof(int) * nNodes);
	SetHeader(offsetof(StudioHeader_t, m_nNodeNameOffset), nNames);
	for (int n = 0; n < nNodes; ++n)
		m_Layout.Name(0, nNames + n * 4, m_Desc.m_Nodes[n]);
	// Every node leads straight to every other.
	const int nTable = m_Layout.Reserve(static_cast<std::size_t>(nNodes) * nNodes, 1);
	SetHeader(offsetof(StudioHeader_t, m_nTransitionOffset), nTable);
	for (int from = 0; from < nNodes; ++from)
	{
		// Row "from" and column "to" hold the next node on the way, and nodes are numbered from 1.
		// With three nodes every row reads 1, 2, 3.
		for (int to = 0; to < nNodes; ++to)
			m_Layout.Put<unsigned char>(nTable + from * nNodes + to, static_cast<unsigned char>(to + 1));
	}
}
} // namespace

// Turns "props/door.mdl" into "models/props/door.ani". The ending is matched in any case, and a
// name without it is kept whole.
std::string AnimBlockFileName(const std::string &modelName)
{
	std::string name = modelName;
	if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".mdl") == 0)
		name.erase(name.size() - 4);
	return "models/" + name + ".ani";
}

StudioImageBytes_t WriteStudioImage(const ModelDesc_t &desc)
{
	// Each call uses a new writer, so nothing carries over from one model to the next.
	return CStudioImageWriter(desc).Write();
}

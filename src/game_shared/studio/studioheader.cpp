/*
 * Answers questions about a model's sequences, animations, attachments, pose parameters, nodes and
 * autoplay locks, from its own file image or from the merged lists of its composite model. When
 * Composite() gives null, the file's own records and numbers are used unchanged. Otherwise a
 * merged number selects an entry of group and index, GroupHeader finds that group's model, and the
 * record is read there by its own number. Numbers stored inside a member's record are still that
 * member's, so they must pass through the group's maps before they are used on the merged model.
 * Only the attachment bone and the activity version are written into the image.
 */
#include "game_shared/studio/studioheader.h"

#include "game_shared/studio/studiocomposite.h"

#include <algorithm>
#include <climits>

namespace
{
// Entry i of a map, or the fallback for a number outside it.
int MapEntry(const CUtlVector<int> &map, int i, int nFallback)
{
	return map.IsValidIndex(i) ? map[i] : nFallback;
}
} // namespace

const char *StudioHeader_t::OwnNodeName(int n) const
{
	// Nodes count from 1 while the offset table counts from 0, so node 1 reads entry 0 and node 0
	// has no name.
	if (n < 1 || n > m_nNodes)
		return STUDIO_INVALID_NODE_NAME;
	return StudioText(this, StudioOffset<int>(this, m_nNodeNameOffset)[n - 1]);
}

int StudioHeader_t::BoneInNameOrder(int i) const
{
	if (i < 0 || i >= m_nBones)
		return -1;
	return StudioOffset<unsigned char>(this, m_nBoneNameOrderOffset)[i];
}

const StudioComposite_t *StudioHeader_t::Composite() const
{
	// A model without includes never reaches the service. Callers take null as "use the own
	// records", so a composite that cannot be had leaves the model working with its own file
	// alone.
	if (!m_nIncludes)
		return nullptr;
	IStudioModelService *pService = StudioModelService();
	return pService ? pService->CompositeModel(this) : nullptr;
}

StudioHeader_t *StudioHeader_t::GroupHeader(int nGroup) const
{
	// Group 0 is answered here because MemberHeader serves only the other groups. The cast lets
	// StoreActivityVersion and the const accessors share this lookup.
	if (nGroup == 0)
		return const_cast<StudioHeader_t *>(this);
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->MemberHeader(nGroup) : nullptr;
}

int StudioHeader_t::SequenceGroup(const StudioComposite_t &composite, int s) const
{
	if (!composite.m_Sequences.Count())
		return 0;
	// An out-of-range number falls back to sequence 0 just as in SequenceDesc, so that the record
	// and the maps used with it come from the same group.
	return composite.m_Sequences[composite.m_Sequences.IsValidIndex(s) ? s : 0].m_nGroup;
}

int StudioHeader_t::AnimationGroup(const StudioComposite_t &composite, int a) const
{
	if (!composite.m_Animations.Count())
		return 0;
	return composite.m_Animations[composite.m_Animations.IsValidIndex(a) ? a : 0].m_nGroup;
}

int StudioHeader_t::SequenceCount() const
{
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->m_Sequences.Count() : m_nSequences;
}

const StudioSequence_t &StudioHeader_t::SequenceDesc(int s) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnSequenceDesc(s);
	const CUtlVector<StudioCompositeSeq_t> &sequences = pComposite->m_Sequences;
	if (!sequences.Count())
		return StudioNeutralRecord<StudioSequence_t>();
	const StudioCompositeSeq_t &entry = sequences[sequences.IsValidIndex(s) ? s : 0];
	const StudioHeader_t *pGroup = GroupHeader(entry.m_nGroup);
	// The member is asked for its own record, not through SequenceDesc: the index is already a
	// number in that file, and a member with includes would otherwise read it as a number in its
	// own merged list.
	return pGroup ? pGroup->OwnSequenceDesc(entry.m_nIndex) : StudioNeutralRecord<StudioSequence_t>();
}

int StudioHeader_t::AnimationCount() const
{
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->m_Animations.Count() : m_nAnimations;
}

const StudioAnimation_t &StudioHeader_t::AnimationDesc(int a) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnAnimationDesc(a);
	const CUtlVector<StudioCompositeRef_t> &animations = pComposite->m_Animations;
	if (!animations.Count())
		return StudioNeutralRecord<StudioAnimation_t>();
	const StudioCompositeRef_t &entry = animations[animations.IsValidIndex(a) ? a : 0];
	const StudioHeader_t *pGroup = GroupHeader(entry.m_nGroup);
	return pGroup ? pGroup->OwnAnimationDesc(entry.m_nIndex) : StudioNeutralRecord<StudioAnimation_t>();
}

int StudioHeader_t::RelativeAnimation(int s, int a) const
{
	// Turns an animation number used by sequence s, counted in the file that holds s, into a
	// merged number. If that group's map is {5, 9}, animation 1 becomes 9, and animation 7,
	// outside the map, becomes 0.
	const StudioComposite_t *pComposite = Composite();
	// SequenceGroup answers 0 for an empty sequence list, so at least one group must exist before
	// its result is used as an index.
	if (!pComposite || !pComposite->m_Groups.Count())
		return a;
	return MapEntry(pComposite->m_Groups[SequenceGroup(*pComposite, s)].m_MasterAnimationMap, a, 0);
}

int StudioHeader_t::RelativeSequence(int s, int t) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite || !pComposite->m_Groups.Count())
		return t;
	return MapEntry(pComposite->m_Groups[SequenceGroup(*pComposite, s)].m_MasterSequenceMap, t, 0);
}

int StudioHeader_t::RemapSequenceBone(int s, int b) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite || !pComposite->m_Groups.Count())
		return b;
	// Goes from the member's bone number to the root model's. The result can be -1, for a bone the
	// root model lacks, and callers must test for it before indexing bones.
	return MapEntry(pComposite->m_Groups[SequenceGroup(*pComposite, s)].m_MasterBoneMap, b, -1);
}

int StudioHeader_t::RemapAnimationBone(int a, int b) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite || !pComposite->m_Groups.Count())
		return b;
	return MapEntry(pComposite->m_Groups[AnimationGroup(*pComposite, a)].m_MasterBoneMap, b, -1);
}

int StudioHeader_t::SharedPoseParameter(int s, int i) const
{
	// A sequence has two parameter slots, 0 and 1; the check must come before the array is read.
	if (i < 0 || i > 1)
		return -1;
	const int nParam = SequenceDesc(s).m_nParamIndex[i];
	const StudioComposite_t *pComposite = Composite();
	// -1 in the record means that the slot has no parameter, so it is passed on without a lookup.
	if (!pComposite || nParam == -1 || !pComposite->m_Groups.Count())
		return nParam;
	return MapEntry(pComposite->m_Groups[SequenceGroup(*pComposite, s)].m_MasterPoseParameterMap, nParam, -1);
}

int StudioHeader_t::PoseParameterCount() const
{
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->m_PoseParameters.Count() : m_nPoseParameters;
}

const StudioPoseParam_t &StudioHeader_t::PoseParameterDesc(int i) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnPoseParameter(i);
	if (!pComposite->m_PoseParameters.IsValidIndex(i))
		return StudioNeutralRecord<StudioPoseParam_t>();
	const StudioCompositeRef_t &entry = pComposite->m_PoseParameters[i];
	const StudioHeader_t *pGroup = GroupHeader(entry.m_nGroup);
	return pGroup ? pGroup->OwnPoseParameter(entry.m_nIndex) : StudioNeutralRecord<StudioPoseParam_t>();
}

int StudioHeader_t::AttachmentCount() const
{
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->m_Attachments.Count() : m_nAttachments;
}

const StudioAttachment_t &StudioHeader_t::AttachmentDesc(int i) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnAttachment(i);
	if (!pComposite->m_Attachments.IsValidIndex(i))
		return StudioNeutralRecord<StudioAttachment_t>();
	const StudioCompositeRef_t &entry = pComposite->m_Attachments[i];
	const StudioHeader_t *pGroup = GroupHeader(entry.m_nGroup);
	return pGroup ? pGroup->OwnAttachment(entry.m_nIndex) : StudioNeutralRecord<StudioAttachment_t>();
}

int StudioHeader_t::AttachmentBone(int i) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnAttachment(i).m_nBone;
	if (!pComposite->m_Attachments.IsValidIndex(i) || !pComposite->m_Groups.IsValidIndex(pComposite->m_Attachments[i].m_nGroup))
		return 0;
	const StudioCompositeRef_t &entry = pComposite->m_Attachments[i];
	// The record names a bone of the member's skeleton, so it is mapped to the root model's. A
	// bone without a counterpart ends as bone 0, which keeps the result usable as an index.
	const int nBone = MapEntry(pComposite->m_Groups[entry.m_nGroup].m_MasterBoneMap, AttachmentDesc(i).m_nBone, -1);
	return nBone == -1 ? 0 : nBone;
}

void StudioHeader_t::SetAttachmentBone(int i, int b)
{
	const StudioComposite_t *pComposite = Composite();
	const StudioAttachment_t &attachment = AttachmentDesc(i);
	// The neutral record stands in for failed lookups and must not be written. With a composite
	// model this test also rejects numbers outside m_Attachments, which makes the unchecked index
	// below valid.
	if (IsStudioNeutralRecord(attachment))
		return;
	if (pComposite)
	{
		const int nGroup = pComposite->m_Attachments[i].m_nGroup;
		if (!pComposite->m_Groups.IsValidIndex(nGroup) || !pComposite->m_Groups[nGroup].m_BoneMap.IsValidIndex(b))
			return;
		// The opposite direction to AttachmentBone: b comes in as a root-model bone, but the
		// member's record must hold the member's own number. The write below changes that member's
		// image in place.
		b = pComposite->m_Groups[nGroup].m_BoneMap[b];
	}
	const_cast<StudioAttachment_t &>(attachment).m_nBone = b;
}

int StudioHeader_t::MappedNode(int s, int nNode) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite || nNode == 0 || !pComposite->m_Groups.Count())
		return nNode;
	// Node 0 means no node and was returned above. The map counts from 0 on both sides, so one is
	// taken off before the lookup and added after it: node 3 reads map[2], and an entry of 6 gives
	// merged node 7. A failed lookup gives -1 and so ends as node 0.
	const int nEntry = MapEntry(pComposite->m_Groups[SequenceGroup(*pComposite, s)].m_MasterNodeMap, nNode - 1, -1);
	return nEntry + 1;
}

int StudioHeader_t::SequenceEntryNode(int s) const
{
	return MappedNode(s, SequenceDesc(s).m_nEntryNode);
}

int StudioHeader_t::SequenceExitNode(int s) const
{
	return MappedNode(s, SequenceDesc(s).m_nExitNode);
}

int StudioHeader_t::NodeCount() const
{
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->m_Nodes.Count() : m_nNodes;
}

const char *StudioHeader_t::NodeName(int n) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnNodeName(n);
	if (!pComposite->m_Nodes.IsValidIndex(n - 1))
		return STUDIO_INVALID_NODE_NAME;
	const StudioCompositeRef_t &entry = pComposite->m_Nodes[n - 1];
	const StudioHeader_t *pGroup = GroupHeader(entry.m_nGroup);
	// The entry's index counts from 0, while OwnNodeName expects a number from 1.
	return pGroup ? pGroup->OwnNodeName(entry.m_nIndex + 1) : STUDIO_INVALID_NODE_NAME;
}

int StudioHeader_t::Transition(int nFrom, int nTo) const
{
	// The transition table covers only this file's own nodes, so it cannot be indexed with merged
	// numbers; a composite model goes straight to the target node.
	if (Composite())
		return nTo;
	if (nFrom < 1 || nFrom > m_nNodes || nTo < 1 || nTo > m_nNodes)
		return 0;
	// The table has one row per starting node, one byte per target. With 4 nodes, going from 2 to
	// 3 reads byte 1 * 4 + 2 = 6.
	return StudioOffset<unsigned char>(this, m_nTransitionOffset)[(nFrom - 1) * m_nNodes + (nTo - 1)];
}

int StudioHeader_t::AutoplayLockCount() const
{
	const StudioComposite_t *pComposite = Composite();
	return pComposite ? pComposite->m_IKLocks.Count() : m_nAutoplayLocks;
}

const StudioIKLock_t &StudioHeader_t::AutoplayLock(int i) const
{
	const StudioComposite_t *pComposite = Composite();
	if (!pComposite)
		return OwnAutoplayLock(i);
	if (!pComposite->m_IKLocks.IsValidIndex(i))
		return StudioNeutralRecord<StudioIKLock_t>();
	const StudioCompositeRef_t &entry = pComposite->m_IKLocks[i];
	const StudioHeader_t *pGroup = GroupHeader(entry.m_nGroup);
	return pGroup ? pGroup->OwnAutoplayLock(entry.m_nIndex) : StudioNeutralRecord<StudioIKLock_t>();
}

// Members are read and written by their own fields: the composite model already
// holds every model included at any depth, and a member's own composite could
// lead back to this model.
int StudioHeader_t::LoadedActivityVersion() const
{
	const StudioComposite_t *pComposite = Composite();
	int nVersion = m_nActivityListVersion;
	for (int g = 1; pComposite && g < pComposite->m_Groups.Count(); ++g)
	{
		if (const StudioHeader_t *pGroup = GroupHeader(g))
			nVersion = std::min(nVersion, pGroup->m_nActivityListVersion);
	}
	return nVersion;
}

void StudioHeader_t::StoreActivityVersion(int nVersion)
{
	// The own field is group 0, which is why the loop starts at 1. Afterwards
	// LoadedActivityVersion gives nVersion as long as the same members can be found.
	m_nActivityListVersion = nVersion;
	const StudioComposite_t *pComposite = Composite();
	for (int g = 1; pComposite && g < pComposite->m_Groups.Count(); ++g)
	{
		if (StudioHeader_t *pGroup = GroupHeader(g))
			pGroup->m_nActivityListVersion = nVersion;
	}
}

int StudioHeader_t::AutoplaySequenceCount() const
{
	// Runs the listing without a buffer or limit, so that the count and the list follow the same
	// test.
	return ListAutoplaySequences(nullptr, INT_MAX);
}

int StudioHeader_t::ListAutoplaySequences(unsigned short *pOut, int nMax) const
{
	int nFound = 0;
	// The cap keeps each number within an unsigned short; the last sequence that can be listed is
	// 65534.
	const int nSequences = std::min(SequenceCount(), 0xFFFF);
	for (int s = 0; s < nSequences && nFound < nMax; ++s)
	{
		if (!(SequenceDesc(s).m_nFlags & STUDIO_SEQ_AUTOPLAY))
			continue;
		// With a null pOut the matches are only counted, still up to nMax. Otherwise pOut needs
		// room for nMax entries.
		if (pOut)
			pOut[nFound] = static_cast<unsigned short>(s);
		++nFound;
	}
	return nFound;
}

/*
 * Merges a root model, group 0, and the models it includes into shared lists of sequences,
 * animations, attachments, pose parameters, nodes and IK locks. A merged entry holds a group and
 * that group's own index, and each group keeps maps from its own numbers to the merged ones.
 * AppendModel drives the merge and calls itself through AppendIncludes for each newly found model.
 * Names are not stored but read again through the model service, so a group's handle must be set
 * before later groups are merged against it.
 */
#include "game_shared/studio/studiocomposite.h"

#include "game_shared/studio/studioheader.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace
{
// A name as the merge compares it: without regard to case.
std::string FoldedName(const char *pszName)
{
	// A null name reads as an empty one.
	std::string folded(pszName ? pszName : "");
	// The cast to unsigned char matters because tolower is undefined for negative values other
	// than EOF, which a plain char may hold.
	for (char &c : folded)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return folded;
}

// The first nBefore merged entries by name (read by pName from each one's
// group's model): the first of each name. Looked up once per record merged,
// so that large models merge in time that grows with their size.
template <class Entry, class NameOf>
std::unordered_map<std::string, int> MergedNames(const StudioComposite_t &composite, const CUtlVector<Entry> &merged,
												 int nBefore, NameOf pName)
{
	std::unordered_map<std::string, int> names;
	names.reserve(static_cast<size_t>(nBefore));
	for (int i = 0; i < nBefore; ++i)
	{
		// An entry whose model cannot be reached adds no name, so a later record of the same name
		// is appended as new. Otherwise emplace keeps the number already stored for a repeated
		// name.
		if (const StudioHeader_t *pGroup = composite.MemberHeader(merged[i].m_nGroup))
			names.emplace(FoldedName(pName(*pGroup, merged[i].m_nIndex)), i);
	}
	return names;
}

// The merged entry of the name, or -1.
int FindMergedName(const std::unordered_map<std::string, int> &names, const char *pszName)
{
	const auto found = names.find(FoldedName(pszName));
	return found == names.end() ? -1 : found->second;
}

// The root model's bone of the name, or -1.
int RootBoneForName(const StudioHeader_t &root, const char *pszName)
{
	for (int b = 0; b < root.m_nBones; ++b)
	{
		if (!Q_stricmp(root.Bone(b).Name(), pszName))
			return b;
	}
	return -1;
}

int MapEntryOrNone(const CUtlVector<int> &map, int i)
{
	// An index of -1, such as a root bone's parent, falls outside the map and so also reads as
	// none.
	return map.IsValidIndex(i) ? map[i] : -1;
}

void FillIdentity(CUtlVector<int> &map, int nCount)
{
	map.RemoveAll();
	for (int i = 0; i < nCount; ++i)
		map.AddToTail(i);
}

void FillNone(CUtlVector<int> &map, int nCount)
{
	map.RemoveAll();
	for (int i = 0; i < nCount; ++i)
		map.AddToTail(-1);
}

// Marks the bone and its ancestors as used by an attachment.
void MarkAttachmentChain(StudioHeader_t &root, int nBone)
{
	for (int b = nBone; b >= 0 && b < root.m_nBones; b = root.Bone(b).m_nParent)
	{
		// The flag is written into the root model's own bone, not a copy, so other users of that
		// header see it too.
		auto &bone = const_cast<StudioBone_t &>(root.Bone(b));
		bone.m_nFlags |= BONE_NEEDED_FOR_ATTACHMENT;
		// A parent numbered at or above its child ends the walk, which could otherwise circle
		// forever.
		if (bone.m_nParent >= b)
			break;
	}
}

const char *SequenceLabel(const StudioHeader_t &header, int i)
{
	return header.OwnSequenceDesc(i).Label();
}
const char *AnimationName(const StudioHeader_t &header, int i)
{
	return header.OwnAnimationDesc(i).Name();
}
const char *AttachmentName(const StudioHeader_t &header, int i)
{
	return header.OwnAttachment(i).Name();
}
const char *PoseParameterName(const StudioHeader_t &header, int i)
{
	return header.OwnPoseParameter(i).Name();
}
const char *NodeEntryName(const StudioHeader_t &header, int i)
{
	// The merge counts nodes from 0, while OwnNodeName is asked from 1.
	return header.OwnNodeName(i + 1);
}

// Appends every own record of the model not yet merged by name; the map gets
// the merged number of each.
template <class NameOf>
void MergeByName(StudioComposite_t &composite, CUtlVector<StudioCompositeRef_t> &merged, CUtlVector<int> &map,
				 int nGroup, const StudioHeader_t &model, int nCount, NameOf pName)
{
	// The names are gathered before this model's records go in, so two new records of one name
	// within the model become two entries. With walk and run merged, a model holding run and jump
	// gets the map 1, 2.
	const std::unordered_map<std::string, int> names = MergedNames(composite, merged, merged.Count(), pName);
	map.RemoveAll();
	for (int i = 0; i < nCount; ++i)
	{
		int nMerged = FindMergedName(names, pName(model, i));
		if (nMerged < 0)
			nMerged = merged.AddToTail(StudioCompositeRef_t{nGroup, i});
		map.AddToTail(nMerged);
	}
}
} // namespace

StudioHeader_t *StudioComposite_t::MemberHeader(int nGroup) const
{
	IStudioModelService *pService = StudioModelService();
	if (!pService || !m_Groups.IsValidIndex(nGroup))
		return nullptr;
	return pService->MemberHeader(m_Groups[nGroup].m_hModel);
}

void StudioComposite_t::AppendModel(int nGroup, StudioHeader_t *pModel)
{
	if (!pModel || nGroup < 0)
		return;
	// Groups skipped over are added with default contents, so group 2 on an empty list adds three.
	while (m_Groups.Count() <= nGroup)
		m_Groups.AddToTail();
	// The root is used directly while it is being merged itself; later groups reach it through the
	// service, and nothing of theirs is merged if that fails.
	StudioHeader_t *pRoot = nGroup == 0 ? pModel : MemberHeader(0);
	if (!pRoot)
		return;

	// Sequences: a same-named one merged before stays, unless it is a placeholder.
	const std::unordered_map<std::string, int> sequenceNames =
		MergedNames(*this, m_Sequences, m_Sequences.Count(), SequenceLabel);
	m_Groups[nGroup].m_MasterSequenceMap.RemoveAll();
	for (int s = 0; s < pModel->m_nSequences; ++s)
	{
		const StudioSequence_t &sequence = pModel->OwnSequenceDesc(s);
		const StudioCompositeSeq_t entry{sequence.m_nFlags, sequence.m_nActivity, nGroup, s};
		int nMerged = FindMergedName(sequenceNames, sequence.Label());
		if (nMerged < 0)
			nMerged = m_Sequences.AddToTail(entry);
		else if (m_Sequences[nMerged].m_nFlags & STUDIO_PLACEHOLDER)
			m_Sequences[nMerged] = entry;
		m_Groups[nGroup].m_MasterSequenceMap.AddToTail(nMerged);
	}

	MergeByName(*this, m_Animations, m_Groups[nGroup].m_MasterAnimationMap, nGroup, *pModel, pModel->m_nAnimations,
				AnimationName);
	// Bones go before attachments, which are placed through the m_MasterBoneMap filled here.
	AppendBones(nGroup, *pRoot, *pModel);
	AppendAttachments(nGroup, *pRoot, *pModel);
	MergeByName(*this, m_PoseParameters, m_Groups[nGroup].m_MasterPoseParameterMap, nGroup, *pModel,
				pModel->m_nPoseParameters, PoseParameterName);
	MergeByName(*this, m_Nodes, m_Groups[nGroup].m_MasterNodeMap, nGroup, *pModel, pModel->m_nNodes, NodeEntryName);
	AppendAutoplayLocks(nGroup, *pModel);
	// Includes come after this model's own records, so on a shared name the including model's
	// record is the one kept, placeholder sequences aside. No reference into m_Groups may be held
	// across this call, as it can grow the list.
	AppendIncludes(*pModel);
	// Rebuilt from scratch because included models may have added sequences or replaced
	// placeholders, changing flags at existing numbers.
	RebuildAutoplaySequences();
}

void StudioComposite_t::AppendBones(int nGroup, StudioHeader_t &root, const StudioHeader_t &model)
{
	StudioCompositeGroup_t &group = m_Groups[nGroup];
	if (nGroup == 0)
	{
		FillIdentity(group.m_BoneMap, root.m_nBones);
		FillIdentity(group.m_MasterBoneMap, root.m_nBones);
		return;
	}
	// The two maps run in opposite directions: m_BoneMap goes from root bone to this model's bone,
	// m_MasterBoneMap from this model's bone to the root's. Bones without a counterpart by name
	// stay -1.
	FillNone(group.m_BoneMap, root.m_nBones);
	FillNone(group.m_MasterBoneMap, model.m_nBones);
	for (int b = 0; b < model.m_nBones; ++b)
	{
		const StudioBone_t &bone = model.Bone(b);
		const int nRootBone = RootBoneForName(root, bone.Name());
		if (nRootBone < 0)
			continue;
		group.m_BoneMap[nRootBone] = b;
		group.m_MasterBoneMap[b] = nRootBone;
		const int nRootParent = root.Bone(nRootBone).m_nParent;
		// Parents agree when both are -1 or when this bone's parent maps to the root bone's
		// parent: parent 3 mapped to root bone 7 matches a root parent of 7. The parent's entry
		// must already be filled, so this counts on parents coming before children. A mismatch
		// only warns, and the mapping stays.
		const bool bParentsDiffer = (bone.m_nParent == -1) != (nRootParent == -1) ||
									(bone.m_nParent != -1 && MapEntryOrNone(group.m_MasterBoneMap, bone.m_nParent) != nRootParent);
		if (bParentsDiffer)
			Warning("%s/%s : missmatched parent bones on \"%s\"\n", root.m_szName, model.m_szName, bone.Name());
	}
}

void StudioComposite_t::AppendAttachments(int nGroup, StudioHeader_t &root, const StudioHeader_t &model)
{
	const std::unordered_map<std::string, int> names =
		MergedNames(*this, m_Attachments, m_Attachments.Count(), AttachmentName);
	CUtlVector<int> &map = m_Groups[nGroup].m_MasterAttachmentMap;
	map.RemoveAll();
	for (int i = 0; i < model.m_nAttachments; ++i)
	{
		const StudioAttachment_t &attachment = model.OwnAttachment(i);
		const int nRootBone = MapEntryOrNone(m_Groups[nGroup].m_MasterBoneMap, attachment.m_nBone);
		if (nRootBone < 0)
		{
			// An attachment on a bone the root lacks is not merged, but still takes a slot so that
			// the map stays indexed by the model's own attachment numbers.
			map.AddToTail(-1);
			continue;
		}
		int nMerged = FindMergedName(names, attachment.Name());
		if (nMerged < 0)
		{
			nMerged = m_Attachments.AddToTail(StudioCompositeRef_t{nGroup, i});
			// A bone already flagged is taken to have flagged ancestors, so the walk up is
			// skipped.
			if (!(root.Bone(nRootBone).m_nFlags & BONE_NEEDED_FOR_ATTACHMENT))
				MarkAttachmentChain(root, nRootBone);
		}
		map.AddToTail(nMerged);
	}
}

void StudioComposite_t::AppendAutoplayLocks(int nGroup, const StudioHeader_t &model)
{
	for (int i = 0; i < model.m_nAutoplayLocks; ++i)
	{
		const int nChain = model.OwnAutoplayLock(i).m_nChain;
		bool bMerged = false;
		// Locks are matched by chain number, not by name. The list is read as it grows, so a
		// second lock on the same chain within one model is dropped too.
		for (int k = 0; k < m_IKLocks.Count() && !bMerged; ++k)
		{
			const StudioHeader_t *pGroup = MemberHeader(m_IKLocks[k].m_nGroup);
			// This group's locks are read from the model at hand, without depending on the service
			// to find it.
			if (m_IKLocks[k].m_nGroup == nGroup)
				pGroup = &model;
			bMerged = pGroup && pGroup->OwnAutoplayLock(m_IKLocks[k].m_nIndex).m_nChain == nChain;
		}
		if (!bMerged)
			m_IKLocks.AddToTail(StudioCompositeRef_t{nGroup, i});
	}
}

bool StudioComposite_t::HasGroupFor(StudioModelHandle_t hModel) const
{
	for (const StudioCompositeGroup_t &group : m_Groups)
	{
		if (group.m_hModel == hModel)
			return true;
	}
	return false;
}

void StudioComposite_t::AppendIncludes(const StudioHeader_t &model)
{
	IStudioModelService *pService = StudioModelService();
	if (!pService)
		return;
	for (int i = 0; i < model.m_nIncludes; ++i)
	{
		StudioModelHandle_t hIncluded = STUDIO_MODEL_HANDLE_INVALID;
		StudioHeader_t *pIncluded = pService->FindIncludedModel(&model, model.Include(i).FileName(), hIncluded);
		// A model that already has a group is not merged again, which also ends include cycles.
		if (!pIncluded || HasGroupFor(hIncluded))
			continue;
		const int nNewGroup = m_Groups.AddToTail();
		// The handle must be recorded before the recursive call: the lookups by group and the
		// check for repeated includes both rely on it.
		m_Groups[nNewGroup].m_hModel = hIncluded;
		AppendModel(nNewGroup, pIncluded);
	}
}

void StudioComposite_t::RebuildAutoplaySequences()
{
	m_AutoplaySequences.RemoveAll();
	// Numbers are stored as unsigned short, so the scan stops after 65534 and sequences beyond
	// that are not listed.
	for (int s = 0; s < m_Sequences.Count() && s < 0xFFFF; ++s)
	{
		if (m_Sequences[s].m_nFlags & STUDIO_SEQ_AUTOPLAY)
			m_AutoplaySequences.AddToTail(static_cast<unsigned short>(s));
	}
}

/*
 * Pairs the owner's bones with the followed entity's by name and uses the pairs in two ways: to
 * copy followed matrices into the owner's cached bones, or to work out where the owner stands when
 * its first paired bone lies on its counterpart. Both paths refresh the mapping, give up when it
 * is empty, and have the followed entity set up its bones before reading them. A non-null
 * m_pOwnerHdr marks a live mapping and is set only together with m_pFollow and m_pFollowHdr.
 * GetAttachedEntityOrigin takes the second path unless an effect bit and a move parent settle the
 * answer.
 */
#include "cl_dll/animation/bonemergecache.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/studio/studiobonetransforms.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "ostrum0/dbg.h"

namespace
{
// Effect bits: follows its move parent's bones; its move parent animates it.
constexpr int kBoneMergeEffect = 0x01;
constexpr int kBoneMergeParentAnimatesEffect = 0x80;

float BoneMergeCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

void CBoneMergeCache::Clear()
{
	m_MergedBones.clear();
	m_MergedBoneBits.clear();
	m_pFollow = nullptr;
	m_pFollowHdr = nullptr;
	m_pOwnerHdr = nullptr;
	m_nFollowBoneMask = 0;
}

void CBoneMergeCache::RefreshMapping()
{
	if (!m_pOwner)
		return;
	const StudioHeader_t *pOwnerHdr = m_pOwner->GetStudioHeader();
	if (!pOwnerHdr)
		return;
	C_BaseAnimating *pFollow = m_pOwner->ResolveFollowTarget();
	const StudioHeader_t *pFollowHdr = pFollow ? pFollow->GetStudioHeader() : nullptr;
	if (pFollow == m_pFollow && pFollowHdr == m_pFollowHdr && pOwnerHdr == m_pOwnerHdr)
		return;
	// Clearing comes before the null test so that losing the followed entity or its model also
	// drops the old pairs.
	Clear();
	if (!pFollow || !pFollowHdr)
		return;
	m_pFollow = pFollow;
	m_pFollowHdr = pFollowHdr;
	m_pOwnerHdr = pOwnerHdr;
	const int ownerBones = std::clamp(pOwnerHdr->m_nBones, 0, MAX_POSED_BONES);
	// One bit per owner bone, rounded up with room to spare: 9 bones give 9 / 8 + 1 = 2 bytes.
	m_MergedBoneBits.assign(static_cast<size_t>(ownerBones / 8 + 1), 0);
	m_nFollowBoneMask = BONE_NEEDED_FOR_MERGE;
	for (int i = 0; i < ownerBones; ++i)
	{
		const int followBone = Studio_BoneIndexForName(*pFollowHdr, pOwnerHdr->Bone(i).Name());
		if (followBone < 0 || followBone >= MAX_POSED_BONES)
			continue;
		m_MergedBones.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(followBone)});
		// Owner bone 10 sets bit 2 of byte 1; IsMergedBone reads it back the same way.
		m_MergedBoneBits[static_cast<size_t>(i / 8)] |= static_cast<unsigned char>(1u << (i % 8));
		if (!(pFollowHdr->Bone(followBone).m_nFlags & BONE_NEEDED_FOR_MERGE))
		{
			// A single followed bone without the merge flag widens the mask for the whole setup,
			// since the narrow mask would not ask for that bone.
			m_nFollowBoneMask = BONE_NEEDED_FOR_ANY;
			Warning("Performance warning: Mark bone '%s' in model '%s' as being used by bone merge in the .qc!\n",
					pFollowHdr->Bone(followBone).Name(), pFollowHdr->ModelName());
		}
	}
	if (m_MergedBones.empty())
		m_nFollowBoneMask = 0;
}

bool CBoneMergeCache::IsMergedBone(int bone) const
{
	if (!m_pOwnerHdr || bone < 0 || static_cast<size_t>(bone / 8) >= m_MergedBoneBits.size())
		return false;
	return (m_MergedBoneBits[static_cast<size_t>(bone / 8)] & (1u << (bone % 8))) != 0;
}

void CBoneMergeCache::SetUpFollowedBones()
{
	// Needs a live mapping, as m_pFollow is used unchecked; both callers test m_pOwnerHdr first.
	m_pFollow->SetupBones(nullptr, -1, m_nFollowBoneMask, BoneMergeCurrentTime());
}

void CBoneMergeCache::CopyMergedBones(int boneMask)
{
	RefreshMapping();
	if (!m_pOwnerHdr || m_MergedBones.empty())
		return;
	SetUpFollowedBones();
	for (const MergedBone_t &merged : m_MergedBones)
	{
		// The mask is tested against the owner's bone flags, not the followed bone's.
		if (!(m_pOwnerHdr->Bone(merged.m_nOwnerBone).m_nFlags & boneMask))
			continue;
		Matrix3x4 followed;
		if (!m_pFollow->CopyCachedBone(merged.m_nFollowBone, followed) ||
			merged.m_nOwnerBone >= static_cast<int>(m_pOwner->m_CachedBones.size()))
			continue;
		m_pOwner->m_CachedBones[merged.m_nOwnerBone] = followed;
	}
}

bool CBoneMergeCache::AlignToFollowedBone(Vector &origin, QAngle &angles)
{
	RefreshMapping();
	if (!m_pOwnerHdr || m_MergedBones.empty())
		return false;
	SetUpFollowedBones();
	const MergedBone_t &first = m_MergedBones.front();
	Matrix3x4 followed;
	if (!m_pFollow->CopyCachedBone(first.m_nFollowBone, followed))
		return false;
	Matrix3x4 local;
	Studio_SingleBoneTransform(*m_pOwnerHdr, m_pOwner->GetSequence(), 0, first.m_nOwnerBone, local);
	Matrix3x4 inverse;
	InvertMatrix3x4(local, inverse);
	Matrix3x4 placement;
	// The followed matrix should equal placement times local, so placement is followed times the
	// inverse of local. Without rotation, a bone 40 up in the owner's model and followed at (100,
	// 0, 50) puts the owner at (100, 0, 10).
	ConcatMatrices3x4(followed, inverse, placement);
	GetMatrixColumn(placement, 3, origin);
	Matrix3x4ToAngles(placement, angles);
	return true;
}

void C_BaseAnimating::GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles)
{
	C_BaseEntity *pParent = GetMoveParent();
	// Either effect bit is enough, but without a move parent the bone alignment below is tried
	// instead.
	if ((GetEffects() & (kBoneMergeEffect | kBoneMergeParentAnimatesEffect)) && pParent)
	{
		origin = pParent->WorldSpaceCenter();
		angles = pParent->GetDrawAngles();
		return;
	}
	if (!m_BoneMergeCache.AlignToFollowedBone(origin, angles))
		C_BaseEntity::GetAttachedEntityOrigin(pEntity, origin, angles);
}

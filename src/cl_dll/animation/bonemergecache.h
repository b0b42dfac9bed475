// CBoneMergeCache: how an animated entity that follows another with its bones
// (bone-merge effect, no move type, a move parent) takes the followed
// entity's matrices for every bone whose name the followed model also has.
// The name mapping is rebuilt only when the followed entity or either model
// changes; the followed entity is asked only for the bones merging needs.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

class C_BaseAnimating;
struct StudioHeader_t;

class CBoneMergeCache
{
public:
	explicit CBoneMergeCache(C_BaseAnimating *pOwner) : m_pOwner(pOwner) {}

	// Rebuilds the mapping when the followed entity or a model changed.
	void RefreshMapping();
	// Copies the followed entity's matrices of the merged bones whose flags meet the mask.
	void CopyMergedBones(int boneMask);
	// False for a bone outside the owner's model or without an owner model.
	bool IsMergedBone(int bone) const;
	// The owner's placement that puts its first merged bone on the followed one.
	bool AlignToFollowedBone(Vector &origin, QAngle &angles);

	// The bones the followed entity is asked for: 0, BONE_NEEDED_FOR_MERGE or BONE_NEEDED_FOR_ANY.
	int FollowBoneSetupMask() const { return m_nFollowBoneMask; }
	int MergedBoneCount() const { return static_cast<int>(m_MergedBones.size()); }
	C_BaseAnimating *Followed() const { return m_pFollow; }

private:
	struct MergedBone_t
	{
		std::int16_t m_nOwnerBone;
		std::int16_t m_nFollowBone;
	};

	void Clear();
	// Sets the followed entity's bones up with the follow mask at the current time.
	void SetUpFollowedBones();

	C_BaseAnimating *m_pOwner;
	C_BaseAnimating *m_pFollow = nullptr;
	const StudioHeader_t *m_pFollowHdr = nullptr;
	const StudioHeader_t *m_pOwnerHdr = nullptr;
	int m_nFollowBoneMask = 0;
	std::vector<MergedBone_t> m_MergedBones;
	std::vector<unsigned char> m_MergedBoneBits;
};

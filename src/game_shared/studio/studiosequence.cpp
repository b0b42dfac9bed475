/*
 * Looks up a sequence's blend grid, bone weights and pose keys through offsets from the record
 * itself, where an offset of 0 means absent and reads as 0.
 */
#include "game_shared/studio/studiosequence.h"

#include "game_shared/studio/studioheader.h"

#include <algorithm>
#include <cstdint>

int StudioSequence_t::Anim(int x, int y) const
{
	if (!m_nAnimIndexOffset)
		return 0;
	const int nColumns = GroupSize(0);
	x = std::clamp(x, 0, nColumns - 1);
	y = std::clamp(y, 0, GroupSize(1) - 1);
	// The grid is stored row by row: with 3 columns and 2 rows, (5, 1) clamps to (2, 1), entry 5.
	return StudioOffset<std::int16_t>(this, m_nAnimIndexOffset)[y * nColumns + x];
}

float StudioSequence_t::Weight(int nBone) const
{
	if (!m_nBoneWeightOffset || nBone < 0 || nBone >= Header().m_nBones)
		return 0.0f;
	return StudioOffset<float>(this, m_nBoneWeightOffset)[nBone];
}

float StudioSequence_t::PoseKey(int nAxis, int x) const
{
	if (!m_nPoseKeyOffset || nAxis < 0 || nAxis > 1 || x < 0 || x >= GroupSize(nAxis))
		return 0.0f;
	// Axis 1's keys follow the GroupSize(0) keys of axis 0.
	return StudioOffset<float>(this, m_nPoseKeyOffset)[nAxis * GroupSize(0) + x];
}

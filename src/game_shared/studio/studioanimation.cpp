/*
 * Finds what lies behind a per-bone record's four-byte head, and an animation's first record. A
 * record stores no offsets to its kinds of data: the flags alone tell which are present, and each
 * one present takes six bytes in a fixed order. So each accessor tests its own flag first, as the
 * computed start would otherwise be that of whatever follows.
 */
#include "game_shared/studio/studioanimation.h"

#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelservice.h"

const CompressedQuaternion48 *StudioBoneAnim_t::RawRotation() const
{
	if (!(m_nFlags & STUDIO_BONEANIM_PACKED_ROTATION))
		return nullptr;
	return reinterpret_cast<const CompressedQuaternion48 *>(Data() + StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_PACKED_ROTATION));
}

const CompressedVector48 *StudioBoneAnim_t::RawPosition() const
{
	if (!(m_nFlags & STUDIO_BONEANIM_PACKED_POSITION))
		return nullptr;
	// Flags 0x03 put the packed rotation first, so the position starts at byte 6; with 0x01 alone
	// it starts at byte 0.
	return reinterpret_cast<const CompressedVector48 *>(Data() + StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_PACKED_POSITION));
}

const StudioAnimValue_t *StudioBoneAnim_t::RotationStream(int i) const
{
	if (!(m_nFlags & STUDIO_BONEANIM_ROTATION_STREAMS))
		return nullptr;
	return Stream(StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_ROTATION_STREAMS), i);
}

const StudioAnimValue_t *StudioBoneAnim_t::PositionStream(int i) const
{
	if (!(m_nFlags & STUDIO_BONEANIM_POSITION_STREAMS))
		return nullptr;
	return Stream(StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_POSITION_STREAMS), i);
}

int StudioBoneAnim_t::DataSize() const
{
	// Flags 0x0D give 6 + 6 + 6 = 18 bytes.
	return StudioBoneAnimDataStart(m_nFlags, STUDIO_BONEANIMDATA_END);
}

const StudioBoneAnim_t *StudioAnimation_t::AnimData() const
{
	// In this file an offset of 0 would name the descriptor itself, so it means
	// none; in a block it names the block's first byte.
	if (m_nAnimBlock == 0)
		return m_nAnimOffset ? StudioOffset<StudioBoneAnim_t>(this, m_nAnimOffset) : nullptr;
	IStudioModelService *pService = StudioModelService();
	const unsigned char *pBlock = pService ? pService->AnimationBlockData(&Header(), m_nAnimBlock) : nullptr;
	return pBlock ? StudioOffset<StudioBoneAnim_t>(pBlock, m_nAnimOffset) : nullptr;
}

#include "game_shared/studio/studioanimation.h"

#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelservice.h"

namespace
{
constexpr int PACKED_SIZE = 6;		// a CompressedQuaternion48 or CompressedVector48
constexpr int STREAM_SHORTS_SIZE = 6; // three stream offsets

// Where each kind of data starts after the head: raw rotation, raw position,
// rotation stream offsets, position stream offsets, each present by its flag.
int DataStart(int nFlags, int nKind)
{
	static constexpr int KIND_FLAGS[] = {STUDIO_ANIM_RAWROT, STUDIO_ANIM_RAWPOS, STUDIO_ANIM_ANIMROT, STUDIO_ANIM_ANIMPOS};
	static constexpr int KIND_SIZES[] = {PACKED_SIZE, PACKED_SIZE, STREAM_SHORTS_SIZE, STREAM_SHORTS_SIZE};
	int nStart = 0;
	for (int i = 0; i < nKind; ++i)
	{
		if (nFlags & KIND_FLAGS[i])
			nStart += KIND_SIZES[i];
	}
	return nStart;
}

enum DataKind_t
{
	KIND_RAWROT,
	KIND_RAWPOS,
	KIND_ANIMROT,
	KIND_ANIMPOS,
	KIND_END
};
} // namespace

const CompressedQuaternion48 *StudioBoneAnim_t::RawRotation() const
{
	if (!(m_nFlags & STUDIO_ANIM_RAWROT))
		return nullptr;
	return reinterpret_cast<const CompressedQuaternion48 *>(Data() + DataStart(m_nFlags, KIND_RAWROT));
}

const CompressedVector48 *StudioBoneAnim_t::RawPosition() const
{
	if (!(m_nFlags & STUDIO_ANIM_RAWPOS))
		return nullptr;
	return reinterpret_cast<const CompressedVector48 *>(Data() + DataStart(m_nFlags, KIND_RAWPOS));
}

const StudioAnimValue_t *StudioBoneAnim_t::Stream(int nFirstShort, int i) const
{
	if (i < 0 || i > 2)
		return nullptr;
	const auto *pShorts = reinterpret_cast<const std::int16_t *>(Data() + nFirstShort);
	if (pShorts[i] <= 0)
		return nullptr;
	return StudioOffset<StudioAnimValue_t>(pShorts, pShorts[i]);
}

const StudioAnimValue_t *StudioBoneAnim_t::RotationStream(int i) const
{
	if (!(m_nFlags & STUDIO_ANIM_ANIMROT))
		return nullptr;
	return Stream(DataStart(m_nFlags, KIND_ANIMROT), i);
}

const StudioAnimValue_t *StudioBoneAnim_t::PositionStream(int i) const
{
	if (!(m_nFlags & STUDIO_ANIM_ANIMPOS))
		return nullptr;
	return Stream(DataStart(m_nFlags, KIND_ANIMPOS), i);
}

int StudioBoneAnim_t::DataSize() const
{
	return DataStart(m_nFlags, KIND_END);
}

const StudioBoneAnim_t *StudioAnimation_t::AnimData() const
{
	if (!m_nAnimOffset)
		return nullptr;
	if (m_nAnimBlock == 0)
		return StudioOffset<StudioBoneAnim_t>(this, m_nAnimOffset);
	IStudioModelService *pService = StudioModelService();
	const unsigned char *pBlock = pService ? pService->AnimationBlockData(&Header(), m_nAnimBlock) : nullptr;
	return pBlock ? StudioOffset<StudioBoneAnim_t>(pBlock, m_nAnimOffset) : nullptr;
}

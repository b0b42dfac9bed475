/*
 * Keeps the codec's alpha reference, clamped to a byte, and computes the buffer sizes of
 * compressed and decompressed images.
 */
#include "cl_dll/imagelib/blockcodecstate.h"

#include "cl_dll/imagelib/blockcodec.h"

#include <algorithm>

namespace ImageLib
{
namespace
{
int s_nBlockAlphaReference = 0;
} // namespace

int GetBlockAlphaReference()
{
	return s_nBlockAlphaReference;
}

void SetBlockAlphaReference(int nValue)
{
	s_nBlockAlphaReference = std::clamp(nValue, 0, 255);
}

uint32_t GetBlockCompressedSize(const SurfaceDescription &description, uint32_t nMode)
{
	// The mode's low byte does not affect the size. In DXT1, 5 x 5 pixels take 2 x 2 blocks, so 32
	// bytes.
	const uint32_t nBlockBytes = (nMode & 0xFF00) == BLOCK_MODE_DXT1 ? 8 : 16;
	return ((description.m_nWidth + 3) / 4) * ((description.m_nHeight + 3) / 4) * nBlockBytes;
}

uint32_t GetBlockDecompressedSize(const SurfaceDescription &description)
{
	return description.m_nWidth * description.m_nHeight * 4;
}
} // namespace ImageLib

/*
 * Writes an RGBA8888 image and its smaller levels one after another in a chosen format. The whole
 * chain is checked before the first byte is written, so a refused request leaves the target
 * untouched. Each level is then resampled from the full source into one working buffer and
 * converted from there to the target.
 */
#include "cl_dll/imagelib/imageconvert.h"

#include "cl_dll/imagelib/imageresample.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ImageLib
{
namespace
{
int LevelsToWrite(int nWidth, int nHeight, int nMipCount)
{
	// A count of 0 asks for the full chain down to 1 x 1.
	return nMipCount > 0 ? nMipCount : GetNumMipMapLevels(nWidth, nHeight);
}

void HalveLevel(int &nWidth, int &nHeight)
{
	nWidth = std::max(nWidth >> 1, 1);
	nHeight = std::max(nHeight >> 1, 1);
}

// Every level the chain would write can be filtered and converted: levels after
// the first need power-of-two sides, and each level must convert to the format
// and have a size.
bool CanWriteChain(int nWidth, int nHeight, ImageFormat dstFormat, int nLevels)
{
	const bool bSidesResample = IsPowerOfTwo(static_cast<uint32_t>(nWidth)) &&
								IsPowerOfTwo(static_cast<uint32_t>(nHeight));
	int nLevelWidth = nWidth;
	int nLevelHeight = nHeight;
	for (int nLevel = 0; nLevel < nLevels; ++nLevel)
	{
		// A level of the source's own size is only gamma-copied, which works for any sides. A 6 x
		// 6 image thus passes with one level but fails with two.
		const bool bResized = nLevelWidth != nWidth || nLevelHeight != nHeight;
		if ((bResized && !bSidesResample) ||
			!CanConvertImageFormat(IMAGE_FORMAT_RGBA8888, dstFormat, nLevelWidth, nLevelHeight) ||
			GetMemRequired(nLevelWidth, nLevelHeight, dstFormat, false) == 0)
			return false;
		// Further levels would repeat 1 x 1 and pass the same tests.
		if (nLevelWidth == 1 && nLevelHeight == 1)
			return true;
		HalveLevel(nLevelWidth, nLevelHeight);
	}
	return true;
}
} // namespace

bool ConvertToFormatWithMips(const uint8_t *pRGBA, uint8_t *pDst, int nWidth, int nHeight, ImageFormat dstFormat,
							 float flSrcGamma, float flDstGamma, int nMipCount)
{
	if (nWidth < 1 || nHeight < 1 || nMipCount < 0)
		return false;
	const int nLevels = LevelsToWrite(nWidth, nHeight, nMipCount);
	if (!CanWriteChain(nWidth, nHeight, dstFormat, nLevels))
		return false;
	// Sized for the first level, the largest, so every later one fits.
	std::vector<uint8_t> working(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4);
	ResampleInfo info;
	info.m_pSrc = pRGBA;
	info.m_pDest = working.data();
	info.m_nSrcWidth = nWidth;
	info.m_nSrcHeight = nHeight;
	info.m_flSrcGamma = flSrcGamma;
	info.m_flDestGamma = flDstGamma;
	int nLevelWidth = nWidth;
	int nLevelHeight = nHeight;
	for (int nLevel = 0; nLevel < nLevels; ++nLevel)
	{
		info.m_nDestWidth = nLevelWidth;
		info.m_nDestHeight = nLevelHeight;
		// The source stays the original image, so rounding does not build up from level to level.
		// The results need no test here, as CanWriteChain has already asked the same questions.
		ResampleRGBA8888(info);
		ConvertImageFormat(working.data(), IMAGE_FORMAT_RGBA8888, pDst, dstFormat, nLevelWidth, nLevelHeight);
		// Levels are packed without gaps: for 4 x 4 RGBA8888 they start at bytes 0, 64 and 80.
		// When nMipCount exceeds the chain, 1 x 1 is written again and pDst needs room for each
		// repeat.
		pDst += GetMemRequired(nLevelWidth, nLevelHeight, dstFormat, false);
		HalveLevel(nLevelWidth, nLevelHeight);
	}
	return true;
}
} // namespace ImageLib

/*
 * Describes the pixel formats through one constant table and works out image and mip chain sizes
 * from it. The queries index the table directly with the format; the chain functions halve the
 * sides level by level and sum in 64 bits, so that only the final total is narrowed to an int. No
 * function here keeps state between calls.
 */
#include "cl_dll/imagelib/imageformat.h"

#include <algorithm>
#include <limits>

namespace ImageLib
{
namespace
{
// Rows are found by the enum's value, so a new format needs its row at the same position as its
// enumerator.
constexpr ImageFormatInfo s_ImageFormatTable[IMAGE_FORMAT_COUNT] = {
	{"RGBA8888", 4, 8, 8, 8, 8, false},
	{"ABGR8888", 4, 8, 8, 8, 8, false},
	{"RGB888", 3, 8, 8, 8, 0, false},
	{"BGR888", 3, 8, 8, 8, 0, false},
	{"RGB565", 2, 5, 6, 5, 0, false},
	{"I8", 1, 0, 0, 0, 0, false},
	{"IA88", 2, 0, 0, 0, 8, false},
	{"P8", 1, 0, 0, 0, 0, false},
	{"A8", 1, 0, 0, 0, 8, false},
	{"RGB888_BLUESCREEN", 3, 8, 8, 8, 0, false},
	{"BGR888_BLUESCREEN", 3, 8, 8, 8, 0, false},
	{"ARGB8888", 4, 8, 8, 8, 8, false},
	{"BGRA8888", 4, 8, 8, 8, 8, false},
	{"DXT1", 0, 0, 0, 0, 0, true},
	{"DXT3", 0, 0, 0, 0, 8, true},
	{"DXT5", 0, 0, 0, 0, 8, true},
	{"BGRX8888", 4, 8, 8, 8, 0, false},
	{"BGR565", 2, 5, 6, 5, 0, false},
	{"BGRX5551", 2, 5, 5, 5, 0, false},
	{"BGRA4444", 2, 4, 4, 4, 4, false},
	{"DXT1_ONEBITALPHA", 0, 0, 0, 0, 0, true},
	{"BGRA5551", 2, 5, 5, 5, 1, false},
	{"UV88", 2, 8, 8, 0, 0, false},
	{"UVWQ8888", 4, 8, 8, 8, 8, false},
	{"RGBA16161616F", 8, 16, 16, 16, 16, false},
	{"RGBA16161616", 8, 16, 16, 16, 16, false},
	{"IMAGE_FORMAT_UVLX8888", 4, 8, 8, 8, 8, false},
};

int64_t SingleLevelMemRequired(int64_t nWidth, int64_t nHeight, ImageFormat format)
{
	if (format == IMAGE_FORMAT_DXT1 || format == IMAGE_FORMAT_DXT3 || format == IMAGE_FORMAT_DXT5)
	{
		// A block is stored whole, so a 2 x 2 DXT1 level is counted as 4 x 4: 16 / 16 = 1 block, 8
		// bytes. A side of 0 is not raised and still gives 0.
		if (nWidth >= 1 && nWidth < 4)
			nWidth = 4;
		if (nHeight >= 1 && nHeight < 4)
			nHeight = 4;
		if (format == IMAGE_FORMAT_DXT1)
			return (nWidth * nHeight / 16) * 8;
		// At 16 bytes per 16 pixels the byte count equals the pixel count; the mask keeps whole
		// blocks only.
		return (nWidth * nHeight) & ~int64_t{15};
	}
	return nWidth * nHeight * SizeInBytes(format);
}

// A size that does not fit an int is reported as 0, as every failed size is.
int SizeOrZero(int64_t nBytes)
{
	return nBytes > std::numeric_limits<int>::max() || nBytes < 0 ? 0 : static_cast<int>(nBytes);
}

void HalveKeepingOne(int &nWidth, int &nHeight)
{
	nWidth = std::max(nWidth >> 1, 1);
	nHeight = std::max(nHeight >> 1, 1);
}
} // namespace

const ImageFormatInfo &GetImageFormatInfo(ImageFormat format)
{
	return s_ImageFormatTable[format];
}

int SizeInBytes(ImageFormat format)
{
	return s_ImageFormatTable[format].m_nBytesPerPixel;
}

bool IsCompressed(ImageFormat format)
{
	return s_ImageFormatTable[format].m_bCompressed;
}

bool IsValidImageFormat(int nFormat)
{
	return nFormat >= 0 && nFormat < IMAGE_FORMAT_COUNT;
}

int GetMemRequired(int nWidth, int nHeight, ImageFormat format, bool bMipMaps)
{
	if (!bMipMaps)
		return SizeOrZero(SingleLevelMemRequired(nWidth, nHeight, format));
	// Without this test a 0 x 0 image would be halved to 1 x 1 and report the bytes of that level.
	if (nWidth < 1 || nHeight < 1)
		return 0;
	int64_t nTotal = 0;
	for (;;)
	{
		// For a 4 x 2 RGBA8888 image the levels add 32, 8 (2 x 1) and 4 (1 x 1), 44 bytes in all.
		nTotal += SingleLevelMemRequired(nWidth, nHeight, format);
		if (nWidth == 1 && nHeight == 1)
			return SizeOrZero(nTotal);
		HalveKeepingOne(nWidth, nHeight);
	}
}

int GetNumMipMapLevels(int nWidth, int nHeight)
{
	if (nWidth < 1 || nHeight < 1)
		return 0;
	int nLevels = 1;
	// The longer side decides the count: 8 x 2 goes through 4 x 1 and 2 x 1 to 1 x 1, which makes
	// 4 levels.
	while (nWidth > 1 || nHeight > 1)
	{
		HalveKeepingOne(nWidth, nHeight);
		++nLevels;
	}
	return nLevels;
}

void GetMipMapLevelDimensions(int &nWidth, int &nHeight, int nLevel)
{
	for (int i = 0; i < nLevel && (nWidth > 1 || nHeight > 1); ++i)
		HalveKeepingOne(nWidth, nHeight);
}

int GetMipChainMemRequired(int nWidth, int nHeight, ImageFormat format, int nLevelCount)
{
	int64_t nTotal = 0;
	for (int i = 0; i < nLevelCount; ++i)
	{
		// The first factor is widened so that the whole product is computed in 64 bits.
		nTotal += int64_t{SizeInBytes(format)} * nWidth * nHeight;
		if (nWidth == 1 && nHeight == 1)
			break;
		HalveKeepingOne(nWidth, nHeight);
	}
	return SizeOrZero(nTotal);
}

bool IsPowerOfTwo(uint32_t nValue)
{
	// Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, but 12 & 11 leaves 8.
	return (nValue & (nValue - 1)) == 0;
}

uint8_t FloatToByte(float flValue)
{
	const float flRounded = flValue + 0.5f;
	// The negated comparison also catches NaN, whose conversion to an integer would be undefined.
	if (!(flRounded >= 0.0f))
		return 0;
	return static_cast<uint8_t>(std::min(flRounded, 255.0f));
}
} // namespace ImageLib

// The pixel formats of the client's image library, their constant description
// table and the size arithmetic of single images and mip chains. The library is
// plain functions over caller-owned memory that report failure by returning false
// (or a size of 0) and print nothing.
#pragma once

#include <cstdint>

namespace ImageLib
{
// The 27 formats, in the order of their description table.
enum ImageFormat : int
{
	IMAGE_FORMAT_RGBA8888 = 0,
	IMAGE_FORMAT_ABGR8888,
	IMAGE_FORMAT_RGB888,
	IMAGE_FORMAT_BGR888,
	IMAGE_FORMAT_RGB565,
	IMAGE_FORMAT_I8,
	IMAGE_FORMAT_IA88,
	IMAGE_FORMAT_P8,
	IMAGE_FORMAT_A8,
	IMAGE_FORMAT_RGB888_BLUESCREEN,
	IMAGE_FORMAT_BGR888_BLUESCREEN,
	IMAGE_FORMAT_ARGB8888,
	IMAGE_FORMAT_BGRA8888,
	IMAGE_FORMAT_DXT1,
	IMAGE_FORMAT_DXT3,
	IMAGE_FORMAT_DXT5,
	IMAGE_FORMAT_BGRX8888,
	IMAGE_FORMAT_BGR565,
	IMAGE_FORMAT_BGRX5551,
	IMAGE_FORMAT_BGRA4444,
	IMAGE_FORMAT_DXT1_ONEBITALPHA,
	IMAGE_FORMAT_BGRA5551,
	IMAGE_FORMAT_UV88,
	IMAGE_FORMAT_UVWQ8888,
	IMAGE_FORMAT_RGBA16161616F,
	IMAGE_FORMAT_RGBA16161616,
	IMAGE_FORMAT_UVLX8888,
	IMAGE_FORMAT_COUNT
};

// One row of the description table; bytes per pixel is 0 for the block formats.
struct ImageFormatInfo
{
	const char *m_pszName;
	int m_nBytesPerPixel;
	int m_nRedBits;
	int m_nGreenBits;
	int m_nBlueBits;
	int m_nAlphaBits;
	bool m_bCompressed;
};

// The table queries take a format of 0 to 26; they do not check it.
const ImageFormatInfo &GetImageFormatInfo(ImageFormat format);
int SizeInBytes(ImageFormat format);
bool IsCompressed(ImageFormat format);

// True for a value in 0 .. IMAGE_FORMAT_COUNT - 1 (for callers that read a format
// from outside).
bool IsValidImageFormat(int nFormat);

// Bytes of one image, or of its whole chain down to 1 x 1 when bMipMaps is set.
// DXT1 takes 8 bytes and DXT3 and DXT5 16 bytes per 4 x 4 block, a side of 1 to 3
// counting as 4; DXT1_ONEBITALPHA takes 0. A size beyond an int's range is 0.
int GetMemRequired(int nWidth, int nHeight, ImageFormat format, bool bMipMaps);
// 0 when either side is below 1, else the levels down to 1 x 1.
int GetNumMipMapLevels(int nWidth, int nHeight);
// Halves both sides nLevel times, each kept at least 1, stopping at 1 x 1.
void GetMipMapLevelDimensions(int &nWidth, int &nHeight, int nLevel);
// Bytes per pixel times the area summed over at most nLevelCount levels,
// stopping after 1 x 1; it knows no block-format rule.
int GetMipChainMemRequired(int nWidth, int nHeight, ImageFormat format, int nLevelCount);

// True when no two bits are set (0 included).
bool IsPowerOfTwo(uint32_t nValue);
// Rounds by adding 0.5, truncates and clamps to 0 .. 255.
uint8_t FloatToByte(float flValue);
} // namespace ImageLib

// The block codec: compresses uncompressed images into the DXT1, DXT3 and DXT5
// 4 x 4 block formats and decompresses them to 32-bit pixels. It calls nothing
// outside the C runtime and keeps a few static tables (not reentrant).
#pragma once

#include <cstdint>

namespace ImageLib
{
// Pixel-format flags of a surface description.
constexpr uint32_t SURFACE_PIXELS_RGB = 0x40;
constexpr uint32_t SURFACE_PIXELS_RGB_ALPHA = 0x41;
constexpr uint32_t SURFACE_PIXELS_FOURCC = 4;
// Description flags: height, width, pitch (or surface) and pixel format valid.
constexpr uint32_t SURFACE_DESC_VALID = 0x1806;
// The size value a description records for itself and for its pixel format.
constexpr uint32_t SURFACE_DESC_SIZE = 108;
constexpr uint32_t SURFACE_PIXEL_FORMAT_SIZE = 32;

// Compression mode: the high byte picks the block format, the low byte how DXT1
// finds transparent pixels.
constexpr uint32_t BLOCK_MODE_DXT1 = 0;
constexpr uint32_t BLOCK_MODE_DXT3 = 0x100;
constexpr uint32_t BLOCK_MODE_DXT5 = 0x200;
constexpr uint32_t BLOCK_MODE_COLOUR_KEY = 1;
constexpr uint32_t BLOCK_MODE_ALPHA_COMPARE = 2;

struct SurfacePixelFormat
{
	uint32_t m_nSize;
	uint32_t m_nFlags;
	uint32_t m_nFourCC;
	uint32_t m_nBitCount;
	uint32_t m_nRedMask;
	uint32_t m_nGreenMask;
	uint32_t m_nBlueMask;
	uint32_t m_nAlphaMask;
};

// An image as the codec sees it: the fields it reads and fills of the classic
// 108-byte surface record.
struct SurfaceDescription
{
	uint32_t m_nSize;
	uint32_t m_nFlags;
	uint32_t m_nHeight;
	uint32_t m_nWidth;
	int32_t m_nPitch;
	void *m_pSurface;
	uint32_t m_nColourKeyLow;
	uint32_t m_nColourKeyHigh;
	SurfacePixelFormat m_PixelFormat;
};

// Red, green and blue scales of the colour axes in every fit (negative counts
// as 0).
struct BlockColourWeights
{
	float m_flRed;
	float m_flGreen;
	float m_flBlue;
};

// Compresses the whole source into pTarget (GetBlockCompressedSize bytes) and
// fills the target description. pPalette, when given, holds 32-bit entries
// indexed by each source pixel's first byte.
void BlockCompressImage(const SurfaceDescription &source, const uint32_t *pPalette, SurfaceDescription &target,
						void *pTarget, uint32_t nMode, const BlockColourWeights &weights);
// 8 bytes (DXT1) or 16 per 4 x 4 block, partial blocks counted.
uint32_t GetBlockCompressedSize(const SurfaceDescription &description, uint32_t nMode);
uint32_t GetBlockDecompressedSize(const SurfaceDescription &description);
// Writes 32-bit pixels (alpha in the top byte) for a source the compressor wrote;
// the format is read from the bit-count field the compressor filled.
void BlockDecompressImage(const SurfaceDescription &source, SurfaceDescription &target, void *pTarget);
// The alpha (0 .. 255) at or below which alpha-compare mode makes a pixel transparent.
void SetBlockAlphaReference(int nValue);
} // namespace ImageLib

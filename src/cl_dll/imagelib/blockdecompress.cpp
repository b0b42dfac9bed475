/*
 * Expands DXT1, DXT3 or DXT5 blocks into packed 32-bit pixels stored blue, green, red, alpha.
 * BlockDecompressImage takes the format from the source's bit count, as BlockCompressImage stores
 * it, and hands each block with its place in the target to DecompressBlock. That decodes the alpha
 * half if there is one, builds a four-entry palette from the two colour words and looks up each
 * pixel. Target rows are nWidth * 4 bytes apart.
 */
#include "cl_dll/imagelib/blockcodec.h"

#include <algorithm>
#include <cstddef>

namespace ImageLib
{
namespace
{
struct DecompressedColour
{
	unsigned r, g, b;
};

DecompressedColour WidenWord(unsigned nWord)
{
	// The top bits are repeated in the low ones so that the full range is reached: a 5-bit 31
	// becomes 255 and 16 becomes 128 | 4 = 132.
	const unsigned r = (nWord >> 11) & 31, g = (nWord >> 5) & 63, b = nWord & 31;
	return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// nRound is added before the division. With weights 2 and 1, nRound 1 and nDiv 3, channels 255 and
// 0 mix to 511 / 3 = 170.
DecompressedColour MixDecompressed(const DecompressedColour &a, const DecompressedColour &b, unsigned wa, unsigned wb,
					   unsigned nRound, unsigned nDiv)
{
	return {(wa * a.r + wb * b.r + nRound) / nDiv, (wa * a.g + wb * b.g + nRound) / nDiv,
			(wa * a.b + wb * b.b + nRound) / nDiv};
}

// Each pixel's alpha (top byte) of an explicit or interpolated alpha half.
void DecodeAlphaHalf(const uint8_t *pHalf, bool bInterpolated, unsigned nAlphas[16])
{
	if (!bInterpolated)
	{
		for (int p = 0; p < 16; ++p)
		{
			// Each byte holds two pixels, the left one in its low four bits.
			const unsigned nNibble = (pHalf[p / 2] >> (4 * (p & 1))) & 15;
			nAlphas[p] = static_cast<unsigned>(static_cast<float>(nNibble) * 0.06666667f * 255.0f);
		}
		return;
	}
	const unsigned a0 = pHalf[0], a1 = pHalf[1];
	unsigned nValues[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
	// The order of the two end values selects the palette. If the first is larger, six blends fill
	// entries 2 to 7, replacing the preset 255; otherwise four blends fill 2 to 5, and 6 and 7
	// stay 0 and 255. For 255 and 0 the first blend is (6 * 255 + 3) / 7 = 219.
	if (a1 < a0)
		for (unsigned k = 1; k <= 6; ++k)
			nValues[k + 1] = ((7 - k) * a0 + k * a1 + 3) / 7;
	else
		for (unsigned k = 1; k <= 4; ++k)
			nValues[k + 1] = ((5 - k) * a0 + k * a1 + 2) / 5;
	for (int nGroup = 0; nGroup < 2; ++nGroup)
	{
		const uint8_t *p = pHalf + 2 + 3 * nGroup;
		const uint32_t nBits = p[0] | (p[1] << 8) | (p[2] << 16);
		for (int i = 0; i < 8; ++i)
			nAlphas[nGroup * 8 + i] = nValues[(nBits >> (3 * i)) & 7];
	}
}

void DecompressBlock(const uint8_t *pBlock, uint32_t nFormat, uint8_t *pTarget, int nPitch, int nColumns, int nRows)
{
	unsigned nAlphas[16];
	const bool bAlphaHalf = nFormat != BLOCK_MODE_DXT1;
	if (bAlphaHalf)
		DecodeAlphaHalf(pBlock, nFormat == BLOCK_MODE_DXT5, nAlphas);
	const uint8_t *pColour = bAlphaHalf ? pBlock + 8 : pBlock;
	const unsigned w0 = pColour[0] | (pColour[1] << 8), w1 = pColour[2] | (pColour[3] << 8);
	DecompressedColour palette[4] = {WidenWord(w0), WidenWord(w1), {}, {}};
	// The words are compared in their packed form, for all three formats. When the first is not
	// larger, entry 2 is the midpoint and entry 3 stays black from its initialiser.
	if (w1 < w0)
	{
		palette[2] = MixDecompressed(palette[0], palette[1], 2, 1, 1, 3);
		palette[3] = MixDecompressed(palette[0], palette[1], 1, 2, 1, 3);
	}
	else
		palette[2] = MixDecompressed(palette[0], palette[1], 1, 1, 0, 2);
	for (int y = 0; y < nRows; ++y)
	{
		for (int x = 0; x < nColumns; ++x)
		{
			uint8_t *p = pTarget + static_cast<ptrdiff_t>(y) * nPitch + x * 4;
			// DXT1 has no alpha half, so the target's fourth byte keeps what it held.
			if (bAlphaHalf)
				p[3] = static_cast<uint8_t>(nAlphas[y * 4 + x]);
			// One index byte per row, two bits per pixel, the leftmost pixel in the lowest bits.
			const DecompressedColour &c = palette[(pColour[4 + y] >> (2 * x)) & 3];
			p[0] = static_cast<uint8_t>(c.b);
			p[1] = static_cast<uint8_t>(c.g);
			p[2] = static_cast<uint8_t>(c.r);
		}
	}
}
} // namespace

void BlockDecompressImage(const SurfaceDescription &source, SurfaceDescription &target, void *pTarget)
{
	// The low byte of the mode does not affect decoding and is dropped.
	const uint32_t nFormat = source.m_PixelFormat.m_nBitCount & 0xFF00;
	const int nWidth = static_cast<int>(source.m_nWidth);
	const int nHeight = static_cast<int>(source.m_nHeight);
	const int nPitch = nWidth * 4;
	const int nBlockBytes = nFormat == BLOCK_MODE_DXT1 ? 8 : 16;
	const uint8_t *pBlock = static_cast<const uint8_t *>(source.m_pSurface);
	uint8_t *pOut = static_cast<uint8_t *>(pTarget);
	// Edge blocks are read whole but write only what lies inside: at a width of 6 the second block
	// writes two columns.
	for (int y = 0; y < nHeight; y += 4)
		for (int x = 0; x < nWidth; x += 4, pBlock += nBlockBytes)
			DecompressBlock(pBlock, nFormat, pOut + static_cast<ptrdiff_t>(y) * nPitch + x * 4, nPitch,
							std::min(4, nWidth - x), std::min(4, nHeight - y));
	target = SurfaceDescription{};
	target.m_nSize = SURFACE_DESC_SIZE;
	target.m_nFlags = 0x81806u;
	target.m_nWidth = source.m_nWidth;
	target.m_nHeight = source.m_nHeight;
	target.m_nPitch = nPitch;
	target.m_pSurface = pTarget;
	target.m_PixelFormat.m_nSize = SURFACE_PIXEL_FORMAT_SIZE;
	target.m_PixelFormat.m_nFlags = SURFACE_PIXELS_RGB_ALPHA;
	target.m_PixelFormat.m_nBitCount = 32;
	target.m_PixelFormat.m_nRedMask = 0x00FF0000u;
	target.m_PixelFormat.m_nGreenMask = 0x0000FF00u;
	target.m_PixelFormat.m_nBlueMask = 0x000000FFu;
	target.m_PixelFormat.m_nAlphaMask = 0xFF000000u;
}
} // namespace ImageLib

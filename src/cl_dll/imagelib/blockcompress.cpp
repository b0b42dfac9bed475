/*
 * Compresses an image into DXT1, DXT3 or DXT5 blocks, one 4 x 4 block at a time in row order.
 * BlockCompressImage builds one SourceReader from the surface's masks, pitch and optional palette,
 * and CompressBlock uses it for each pixel of a block. Opaque pixels are collected into a
 * ColourFitRequest, the fitting step chooses endpoints and indices, and the colour part is written
 * after the alpha part, if the format has one. The target description is filled last, with the
 * mode in its bit count, where BlockDecompressImage looks for the format.
 */
#include "cl_dll/imagelib/blockcodec.h"

#include "cl_dll/imagelib/blockalphapart.h"
#include "cl_dll/imagelib/blockcodecstate.h"
#include "cl_dll/imagelib/blockcolourfit.h"
#include "cl_dll/imagelib/blockcolourpart.h"

#include <algorithm>
#include <cstddef>

namespace ImageLib
{
namespace
{
int MaskTrailingZeros(uint32_t nMask)
{
	// A zero mask has no set bit, so the loop below would never end. Otherwise the count is the
	// channel's shift: 0x00FF0000 gives 16.
	if (nMask == 0)
		return 0;
	int n = 0;
	while (!(nMask & 1u))
	{
		nMask >>= 1;
		++n;
	}
	return n;
}

// How the source's pixels are read and which of them are transparent.
struct SourceReader
{
	const uint8_t *m_pBits;
	int32_t m_nPitch;
	int m_nPixelBytes;
	const uint32_t *m_pPalette;
	uint32_t m_nMasks[4]; // red, green, blue, alpha
	int m_nShifts[4];
	bool m_bHasAlpha;
	uint32_t m_nTransparency; // the low byte of the mode, for DXT1 only
	uint32_t m_nColourKeyLow;
	uint32_t m_nColourKeyHigh;
	uint32_t m_nAlphaThreshold;

	uint32_t Pixel(int x, int y) const
	{
		// The row offset is computed in ptrdiff_t so that a large image does not overflow int. The
		// bytes are joined lowest first, and bytes past the fourth are ignored.
		const uint8_t *p = m_pBits + static_cast<ptrdiff_t>(y) * m_nPitch + static_cast<ptrdiff_t>(x) * m_nPixelBytes;
		uint32_t nValue = 0;
		for (int i = 0; i < m_nPixelBytes && i < 4; ++i)
			nValue |= static_cast<uint32_t>(p[i]) << (8 * i);
		return nValue;
	}

	float Channel(uint32_t nPixel, int c) const
	{
		// The divisor is the channel's own largest value, so a 5-bit 31 and an 8-bit 255 both give
		// 1.0. A channel without a mask gives 0 instead of dividing by zero.
		const uint32_t nMax = m_nMasks[c] >> m_nShifts[c];
		if (nMax == 0)
			return 0.0f;
		return static_cast<float>((nPixel & m_nMasks[c]) >> m_nShifts[c]) / static_cast<float>(nMax);
	}

	BlockVec Colour(uint32_t nPixel) const
	{
		if (m_pPalette)
		{
			// Palette entries hold red in the low byte, then green, then blue; the surface's masks
			// play no part here.
			const uint32_t nEntry = m_pPalette[nPixel & 0xFF];
			return {static_cast<float>(nEntry & 0xFF) / 255.0f, static_cast<float>((nEntry >> 8) & 0xFF) / 255.0f,
					static_cast<float>((nEntry >> 16) & 0xFF) / 255.0f};
		}
		return {Channel(nPixel, 0), Channel(nPixel, 1), Channel(nPixel, 2)};
	}

	// Palette images and surfaces without the alpha flags count as opaque, whatever their alpha
	// mask says.
	float Alpha(uint32_t nPixel) const { return m_bHasAlpha && !m_pPalette ? Channel(nPixel, 3) : 1.0f; }

	bool IsTransparent(uint32_t nPixel) const
	{
		if (m_nTransparency == BLOCK_MODE_COLOUR_KEY)
		{
			// The key is a range over the whole packed colour, both ends included, not a range per
			// channel. Alpha bits are masked off first so that they cannot push a pixel out of the
			// range.
			const uint32_t nColour = m_pPalette ? m_pPalette[nPixel & 0xFF] & 0x00FFFFFFu
												: nPixel & (m_nMasks[0] | m_nMasks[1] | m_nMasks[2]);
			return nColour >= m_nColourKeyLow && nColour <= m_nColourKeyHigh;
		}
		// Both sides stay shifted in the mask's position, so no shift is needed. A pixel equal to
		// the threshold is transparent.
		if (m_nTransparency == BLOCK_MODE_ALPHA_COMPARE && !m_pPalette)
			return (nPixel & m_nMasks[3]) <= m_nAlphaThreshold;
		return false;
	}
};

SourceReader MakeSourceReader(const SurfaceDescription &source, const uint32_t *pPalette, uint32_t nMode)
{
	const SurfacePixelFormat &format = source.m_PixelFormat;
	SourceReader reader{};
	reader.m_pBits = static_cast<const uint8_t *>(source.m_pSurface);
	reader.m_nPitch = source.m_nPitch;
	// Rounds up to whole bytes, so 15 bits per pixel take 2.
	reader.m_nPixelBytes = static_cast<int>((format.m_nBitCount + 7) / 8);
	reader.m_pPalette = pPalette;
	const uint32_t nMasks[4] = {format.m_nRedMask, format.m_nGreenMask, format.m_nBlueMask, format.m_nAlphaMask};
	for (int c = 0; c < 4; ++c)
	{
		reader.m_nMasks[c] = nMasks[c];
		reader.m_nShifts[c] = MaskTrailingZeros(nMasks[c]);
	}
	reader.m_bHasAlpha = (format.m_nFlags & SURFACE_PIXELS_RGB_ALPHA) == SURFACE_PIXELS_RGB_ALPHA;
	// With DXT3 and DXT5 this stays 0, so IsTransparent is false and all their inside pixels take
	// part in the colour fit.
	reader.m_nTransparency = (nMode & 0xFF00) == BLOCK_MODE_DXT1 ? nMode & 0xFF : 0;
	if (pPalette && reader.m_nTransparency == BLOCK_MODE_ALPHA_COMPARE)
		reader.m_nTransparency = 0;
	reader.m_nColourKeyLow = source.m_nColourKeyLow;
	reader.m_nColourKeyHigh = source.m_nColourKeyHigh;
	const uint32_t nAlphaMax = reader.m_nMasks[3] >> reader.m_nShifts[3];
	// Scales the 0 .. 255 reference to the channel's range and moves it into the mask's place. For
	// mask 0xFF000000 and a reference of 128 this is 255 * 128 / 255 = 128, shifted to 0x80000000.
	reader.m_nAlphaThreshold = ((nAlphaMax * static_cast<uint32_t>(GetBlockAlphaReference())) / 255)
							   << reader.m_nShifts[3];
	return reader;
}

void CompressBlock(const SourceReader &reader, int nBlockX, int nBlockY, int nWidth, int nHeight, uint32_t nMode,
				   const BlockColourWeights &weights, uint8_t *pOut)
{
	const uint32_t nFormat = nMode & 0xFF00;
	ColourFitRequest request;
	request.m_bAlphaBlock = nFormat != BLOCK_MODE_DXT1;
	// Negative weights become 0 to keep the request's rule that no scale is negative.
	request.m_Weights = {std::max(weights.m_flRed, 0.0f), std::max(weights.m_flGreen, 0.0f),
						 std::max(weights.m_flBlue, 0.0f)};
	int nSlots[BLOCK_PIXELS];
	float flAlphas[BLOCK_PIXELS] = {};
	bool bInside[BLOCK_PIXELS] = {};
	int nInside = 0;
	for (int p = 0; p < BLOCK_PIXELS; ++p)
	{
		// Pixel 6 is column 2 of row 1: 6 & 3 is 2 and 6 >> 2 is 1.
		const int x = nBlockX + (p & 3);
		const int y = nBlockY + (p >> 2);
		// A slot of -1 marks a pixel that has no collected colour, being outside the image or
		// transparent; the others hold their position in the request.
		nSlots[p] = -1;
		if (x >= nWidth || y >= nHeight)
			continue;
		bInside[p] = true;
		++nInside;
		const uint32_t nPixel = reader.Pixel(x, y);
		flAlphas[p] = reader.Alpha(nPixel);
		if (reader.IsTransparent(nPixel))
			continue;
		nSlots[p] = request.m_nCount;
		request.m_Colours[request.m_nCount++] = reader.Colour(nPixel);
	}
	// Only transparent pixels inside the image force three colours. Counting against nInside keeps
	// a cut-off edge block from being taken for one with transparency.
	request.m_bFourColours = request.m_bAlphaBlock || request.m_nCount == nInside;
	if (nFormat == BLOCK_MODE_DXT3)
		WriteExplicitAlphaPart(flAlphas, bInside, pOut);
	else if (nFormat == BLOCK_MODE_DXT5)
		WriteInterpolatedAlphaPart(flAlphas, bInside, pOut);
	// The alpha half fills the first 8 bytes, and the colour half follows it.
	if (request.m_bAlphaBlock)
		pOut += 8;
	ColourFitResult fit;
	FitColourBlock(request, fit);
	WriteColourPart(fit, nSlots, pOut);
}
} // namespace

void BlockCompressImage(const SurfaceDescription &source, const uint32_t *pPalette, SurfaceDescription &target,
						void *pTarget, uint32_t nMode, const BlockColourWeights &weights)
{
	const SourceReader reader = MakeSourceReader(source, pPalette, nMode);
	const int nWidth = static_cast<int>(source.m_nWidth);
	const int nHeight = static_cast<int>(source.m_nHeight);
	const int nBlockBytes = (nMode & 0xFF00) == BLOCK_MODE_DXT1 ? 8 : 16;
	uint8_t *pOut = static_cast<uint8_t *>(pTarget);
	// A partly covered edge block still takes a whole block of output, so a 5 x 5 image writes
	// four blocks.
	for (int y = 0; y < nHeight; y += 4)
		for (int x = 0; x < nWidth; x += 4, pOut += nBlockBytes)
			CompressBlock(reader, x, y, nWidth, nHeight, nMode, weights, pOut);
	// The source's size is read again after this reset, so source and target must be different
	// objects.
	target = SurfaceDescription{};
	target.m_nSize = SURFACE_DESC_SIZE;
	target.m_nFlags = SURFACE_DESC_VALID;
	target.m_nHeight = source.m_nHeight;
	target.m_nWidth = source.m_nWidth;
	target.m_pSurface = pTarget;
	target.m_PixelFormat.m_nSize = SURFACE_PIXEL_FORMAT_SIZE;
	target.m_PixelFormat.m_nFlags = SURFACE_PIXELS_FOURCC;
	target.m_PixelFormat.m_nFourCC = 0x12345678u;
	target.m_PixelFormat.m_nBitCount = nMode;
}
} // namespace ImageLib

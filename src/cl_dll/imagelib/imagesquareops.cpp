/*
 * Turns and mirrors square images by moving whole pixels as opaque byte groups, so one code path
 * serves the various pixel sizes. Each operation first rejects formats without per-pixel storage,
 * then addresses pixels through SquarePixel in tightly packed rows. Rotations write to a second
 * buffer, while flips and the transpose swap in place.
 */
#include "cl_dll/imagelib/imagesquareops.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ImageLib
{
namespace
{
bool IsSquareOpFormat(ImageFormat format)
{
	return IsValidImageFormat(format) && !IsCompressed(format);
}

uint8_t *SquarePixel(uint8_t *pImage, int nSide, int nBytes, int nRow, int nColumn)
{
	// Widened before multiplying, so large images do not overflow int.
	return pImage + (static_cast<ptrdiff_t>(nRow) * nSide + nColumn) * nBytes;
}

void SwapPixels(uint8_t *pA, uint8_t *pB, int nBytes)
{
	std::swap_ranges(pA, pA + nBytes, pB);
}

void TurnQuarter(const uint8_t *pSrc, uint8_t *pDst, int nSide, int nBytes)
{
	// A counter-clockwise turn: rows (a b) (c d) become (b d) (a c). The buffers must not overlap,
	// since pixels would be overwritten before being read.
	for (int y = 0; y < nSide; ++y)
		for (int x = 0; x < nSide; ++x)
			std::memcpy(SquarePixel(pDst, nSide, nBytes, y, x),
						SquarePixel(const_cast<uint8_t *>(pSrc), nSide, nBytes, x, nSide - 1 - y),
						static_cast<size_t>(nBytes));
}
} // namespace

bool RotateImage90(const uint8_t *pSrc, uint8_t *pDst, int nSide, ImageFormat format)
{
	if (!IsSquareOpFormat(format))
		return false;
	if (nSide > 1)
		TurnQuarter(pSrc, pDst, nSide, SizeInBytes(format));
	return true;
}

bool RotateImage180(const uint8_t *pSrc, uint8_t *pDst, int nSide, ImageFormat format)
{
	if (!IsSquareOpFormat(format))
		return false;
	if (nSide <= 1)
		return true;
	const int nBytes = SizeInBytes(format);
	TurnQuarter(pSrc, pDst, nSide, nBytes);
	// The second turn needs its source apart from pDst, hence the copy.
	const std::vector<uint8_t> turned(pDst, pDst + static_cast<size_t>(nSide) * nSide * nBytes);
	TurnQuarter(turned.data(), pDst, nSide, nBytes);
	return true;
}

bool FlipImageVertically(uint8_t *pImage, int nSide, ImageFormat format)
{
	if (!IsSquareOpFormat(format))
		return false;
	const int nBytes = SizeInBytes(format);
	// Stops at half the side, or pairs would be swapped back; an odd side's middle row stays.
	for (int i = 0; i < nSide / 2; ++i)
		SwapPixels(SquarePixel(pImage, nSide, nBytes, i, 0), SquarePixel(pImage, nSide, nBytes, nSide - 1 - i, 0),
				   nSide * nBytes);
	return true;
}

bool FlipImageHorizontally(uint8_t *pImage, int nSide, ImageFormat format)
{
	if (!IsSquareOpFormat(format))
		return false;
	const int nBytes = SizeInBytes(format);
	for (int y = 0; y < nSide; ++y)
		for (int j = 0; j < nSide / 2; ++j)
			SwapPixels(SquarePixel(pImage, nSide, nBytes, y, j), SquarePixel(pImage, nSide, nBytes, y, nSide - 1 - j),
					   nBytes);
	return true;
}

bool TransposeImage(uint8_t *pImage, int nSide, ImageFormat format)
{
	if (!IsSquareOpFormat(format))
		return false;
	const int nBytes = SizeInBytes(format);
	// Starting right of the diagonal visits each pair once.
	for (int i = 0; i < nSide; ++i)
		for (int j = i + 1; j < nSide; ++j)
			SwapPixels(SquarePixel(pImage, nSide, nBytes, i, j), SquarePixel(pImage, nSide, nBytes, j, i), nBytes);
	return true;
}
} // namespace ImageLib

/*
 * Finds the byte layout of an image format, has the frame recorded so far painted into a picture,
 * and copies a rectangle of it out byte by byte. ReadBackFramePixels checks the request before
 * anything is painted or written. Past that check it succeeds: a failed paint leaves an empty
 * picture, which copies as zeros. One lookup table serves both the size query and the copy, so the
 * two know the same formats.
 */
#include "engine/services/matrender/framereadback.h"

#include "engine/render/drawlistpainter.h"
#include "engine/render/rendercontext.h"
#include "engine/services/matrender/rendertargets.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstddef>

namespace
{
struct PixelLayout_t
{
	int m_nImageFormat;
	int m_nBytes;
	// The picture's channel (red 0, green 1, blue 2, alpha 3) of each byte.
	int m_nChannels[4];
};

// Format 12 has {2, 1, 0, 3}: a pixel of red 10, green 20, blue 30, alpha 40 is written 30, 20,
// 10, 40. The fourth entry of a three-byte format is filler the copy does not read.
constexpr PixelLayout_t READ_BACK_LAYOUTS[] = {
	{0, 4, {0, 1, 2, 3}}, {1, 4, {3, 2, 1, 0}},	 {2, 3, {0, 1, 2, 0}},
	{3, 3, {2, 1, 0, 0}}, {11, 4, {3, 0, 1, 2}}, {12, 4, {2, 1, 0, 3}},
};

const PixelLayout_t *LayoutOf(int nImageFormat)
{
	for (const PixelLayout_t &layout : READ_BACK_LAYOUTS)
		if (layout.m_nImageFormat == nImageFormat)
			return &layout;
	return nullptr;
}

bool InsidePicture(const CRenderPicture &picture, long long x, long long y)
{
	return x >= 0 && y >= 0 && x < picture.m_nWidth && y < picture.m_nHeight;
}
} // namespace

int ReadBackPixelBytes(int nImageFormat)
{
	const PixelLayout_t *pLayout = LayoutOf(nImageFormat);
	return pLayout ? pLayout->m_nBytes : 0;
}

void CopyPicturePixels(const CRenderPicture &picture, int x, int y, int nWidth, int nHeight, int nImageFormat,
					   uint8_t *pDest)
{
	const PixelLayout_t *pLayout = LayoutOf(nImageFormat);
	if (!pLayout)
		return;
	for (int row = 0; row < nHeight; ++row)
		for (int column = 0; column < nWidth; ++column)
		{
			// Widened before adding, so a corner near the int limit cannot overflow; it just falls
			// outside the picture.
			const long long nPictureX = static_cast<long long>(x) + column;
			const long long nPictureY = static_cast<long long>(y) + row;
			const bool bInside = InsidePicture(picture, nPictureX, nPictureY);
			const uint8_t *pPixel =
				bInside ? picture.Pixel(static_cast<int>(nPictureX), static_cast<int>(nPictureY)) : nullptr;
			for (int i = 0; i < pLayout->m_nBytes; ++i)
				*pDest++ = pPixel ? pPixel[pLayout->m_nChannels[i]] : uint8_t{0};
		}
}

bool ReadBackFramePixels(const std::string &target, int x, int y, int nWidth, int nHeight, int nImageFormat,
						 uint8_t *pDest, bool &bWarned)
{
	const int nBytes = ReadBackPixelBytes(nImageFormat);
	// The buffer must hold nWidth * nHeight * nBytes bytes, as rows are written with no padding
	// between them.
	if (!pDest || nBytes == 0 || x < 0 || y < 0 || nWidth < 1 || nHeight < 1 ||
		nWidth > CRenderTargetTable::MAX_SIDE || nHeight > CRenderTargetTable::MAX_SIDE)
		return false;
	CRenderPicture picture;
	std::string error;
	// Without a context there is no picture, as the context itself has said.
	if (CRenderContext::Get().Available() &&
		!CDrawListPainter::Get().PaintFrameInProgress(target, picture, error) && !bWarned)
	{
		DevWarning("Pixels of %s read back as zeros: %s\n", target.empty() ? "the screen" : target.c_str(),
				   error.c_str());
		bWarned = true;
	}
	// A picture that could not be drawn is empty: every pixel lies outside it.
	CopyPicturePixels(picture, x, y, nWidth, nHeight, nImageFormat, pDest);
	return true;
}

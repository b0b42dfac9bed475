/*
 * Shrinks an image by averaging neighbouring source pixels, byte by byte. The format first decides
 * how many channels take part or whether anything is done at all; the sizes then choose between a
 * column, a row and a block loop. All three loops read their geometry from one HalfSizeImage and
 * truncate their averages.
 */
#include "cl_dll/imagelib/imagehalfsize.h"

#include <cstddef>

namespace ImageLib
{
namespace
{
// Channels averaged per format: 0 leaves the image alone, -1 has no entry.
int HalfSizeChannels(ImageFormat format)
{
	switch (format)
	{
	case IMAGE_FORMAT_RGBA8888:
	case IMAGE_FORMAT_ARGB8888:
	case IMAGE_FORMAT_BGRA8888:
	case IMAGE_FORMAT_BGRX8888:
	case IMAGE_FORMAT_UVWQ8888:
	case IMAGE_FORMAT_UVLX8888: return 4;
	case IMAGE_FORMAT_RGB888:
	case IMAGE_FORMAT_RGB888_BLUESCREEN: return 3;
	case IMAGE_FORMAT_UV88: return 2;
	case IMAGE_FORMAT_I8: return 1;
	case IMAGE_FORMAT_ABGR8888:
	case IMAGE_FORMAT_BGR888:
	case IMAGE_FORMAT_BGR888_BLUESCREEN:
	case IMAGE_FORMAT_RGB565:
	case IMAGE_FORMAT_IA88:
	case IMAGE_FORMAT_A8:
	case IMAGE_FORMAT_BGR565:
	case IMAGE_FORMAT_BGRX5551:
	case IMAGE_FORMAT_BGRA4444:
	case IMAGE_FORMAT_BGRA5551: return 0;
	default: return -1;
	}
}

// Bundles both images for the loops. Rows are packed without padding, so the channel count is also
// the size of a pixel in bytes.
struct HalfSizeImage
{
	const uint8_t *m_pSrc;
	uint8_t *m_pDst;
	int m_nChannels;
	int m_nSrcWidth;
	int m_nSrcHeight;
	int m_nDstWidth;
	int m_nDstHeight;

	const uint8_t *Src(int x, int y) const
	{
		// The row number is widened before the multiplication, so a large image does not overflow
		// an int.
		return m_pSrc + (static_cast<ptrdiff_t>(y) * m_nSrcWidth + x) * m_nChannels;
	}
	uint8_t *Dst(int x, int y) const { return m_pDst + (static_cast<ptrdiff_t>(y) * m_nDstWidth + x) * m_nChannels; }
};

void AveragePair(const uint8_t *pA, const uint8_t *pB, uint8_t *pDst, int nChannels)
{
	// The bytes are added as ints, so the sum cannot wrap; the shift rounds down, and 10 and 13
	// give 11.
	for (int c = 0; c < nChannels; ++c)
		pDst[c] = static_cast<uint8_t>((pA[c] + pB[c]) >> 1);
}

void AverageBlock(const HalfSizeImage &image, int x, int y, uint8_t *pDst)
{
	// At the right or bottom edge the last column or row stands in for its missing neighbour. In a
	// source 5 wide, x = 4 gives x1 = 4, and that column counts twice.
	const int x1 = x + 1 < image.m_nSrcWidth ? x + 1 : x;
	const int y1 = y + 1 < image.m_nSrcHeight ? y + 1 : y;
	const uint8_t *p00 = image.Src(x, y);
	const uint8_t *p10 = image.Src(x1, y);
	const uint8_t *p01 = image.Src(x, y1);
	const uint8_t *p11 = image.Src(x1, y1);
	for (int c = 0; c < image.m_nChannels; ++c)
		pDst[c] = static_cast<uint8_t>((p00[c] + p10[c] + p01[c] + p11[c]) >> 2);
}

void DownsampleColumn(const HalfSizeImage &image)
{
	for (int k = 0; k < image.m_nDstHeight; ++k)
	{
		// An odd height leaves the last row without a partner: with 5 source rows and k = 2, row 4
		// is averaged with itself.
		const int y1 = 2 * k + 1 < image.m_nSrcHeight ? 2 * k + 1 : 2 * k;
		AveragePair(image.Src(0, 2 * k), image.Src(0, y1), image.Dst(0, k), image.m_nChannels);
	}
}

void DownsampleRow(const HalfSizeImage &image)
{
	for (int k = 0; k < image.m_nDstWidth; ++k)
	{
		const int x1 = 2 * k + 1 < image.m_nSrcWidth ? 2 * k + 1 : 2 * k;
		AveragePair(image.Src(2 * k, 0), image.Src(x1, 0), image.Dst(k, 0), image.m_nChannels);
	}
}

void DownsampleBlocks(const HalfSizeImage &image)
{
	// An exact half uses integer positions. Other sizes step by the ratio and truncate: from 5
	// columns to 2 the step is 2.5, the blocks start at columns 0 and 2, and column 4 is not read.
	const bool bExactHalf = image.m_nSrcWidth == 2 * image.m_nDstWidth && image.m_nSrcHeight == 2 * image.m_nDstHeight;
	const float flStepX = static_cast<float>(image.m_nSrcWidth) / static_cast<float>(image.m_nDstWidth);
	const float flStepY = static_cast<float>(image.m_nSrcHeight) / static_cast<float>(image.m_nDstHeight);
	for (int i = 0; i < image.m_nDstHeight; ++i)
	{
		const int y = bExactHalf ? 2 * i : static_cast<int>(flStepY * static_cast<float>(i));
		for (int j = 0; j < image.m_nDstWidth; ++j)
		{
			const int x = bExactHalf ? 2 * j : static_cast<int>(flStepX * static_cast<float>(j));
			AverageBlock(image, x, y, image.Dst(j, i));
		}
	}
}
} // namespace

bool HalfSizeDownsample(const uint8_t *pSrc, uint8_t *pDst, ImageFormat format, int nSrcWidth, int nSrcHeight,
						int nDstWidth, int nDstHeight)
{
	// The range is checked before the switch because a caller may have cast any int to the enum.
	const int nChannels = IsValidImageFormat(format) ? HalfSizeChannels(format) : -1;
	if (nChannels < 0)
		return false;
	// A result of true therefore does not prove that pDst was written: a skipped format or
	// unsuitable sizes leave it untouched.
	if (nChannels == 0 || nDstWidth < 1 || nDstHeight < 1 || nDstWidth > nSrcWidth || nDstHeight > nSrcHeight)
		return true;
	const HalfSizeImage image{pSrc, pDst, nChannels, nSrcWidth, nSrcHeight, nDstWidth, nDstHeight};
	// A 1 x 1 source also goes this way and is simply copied, since both rows of the pair are row
	// 0.
	if (nSrcWidth == 1 && nDstWidth == 1)
		DownsampleColumn(image);
	else if (nSrcHeight == 1 && nDstHeight == 1)
		DownsampleRow(image);
	else
		DownsampleBlocks(image);
	return true;
}
} // namespace ImageLib

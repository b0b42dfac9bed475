/*
 * Shrinks RGBA8888 images by weighted sums of source pixels, called taps. ResampleRGBA8888 checks
 * the sizes, obtains the gamma table and kernel, and builds a footprint that says which source
 * pixels each target pixel reads. The flags then pick a colour, normal map or alpha-test filter,
 * all of which sum through SumTaps. Images of equal size skip all this and are only gamma-copied.
 */
#include "cl_dll/imagelib/imageresample.h"

#include "cl_dll/imagelib/imageformat.h"
#include "cl_dll/imagelib/imagegamma.h"
#include "cl_dll/imagelib/imageresamplekernel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ImageLib
{
namespace
{
// The source rows and columns each target pixel's taps cover, placed (clamped
// or wrapped) once per resampling.
class CResampleFootprint
{
public:
	// Keeps references to info and kernel, so both must outlive the footprint. The ratios divide
	// exactly because ResampleRGBA8888 lets through only power-of-two sides with a target no
	// larger than the source.
	CResampleFootprint(const ResampleInfo &info, const ResampleKernel &kernel)
		: m_Info(info), m_Kernel(kernel), m_nRatioX(info.m_nSrcWidth / info.m_nDestWidth),
		  m_nRatioY(info.m_nSrcHeight / info.m_nDestHeight)
	{
		PlaceTaps(m_Columns, info.m_nDestWidth, kernel.m_nTapsAcross, FirstTap(m_nRatioX), m_nRatioX,
				  info.m_nSrcWidth, (info.m_nFlags & RESAMPLE_CLAMP_X) != 0);
		PlaceTaps(m_Rows, info.m_nDestHeight, kernel.m_nTapsDown, FirstTap(m_nRatioY), m_nRatioY, info.m_nSrcHeight,
				  (info.m_nFlags & RESAMPLE_CLAMP_Y) != 0);
	}

	// The placed source columns of target column j's taps, and rows of target row i's.
	const int *Columns(int j) const { return &m_Columns[static_cast<size_t>(j) * m_Kernel.m_nTapsAcross]; }
	const int *Rows(int i) const { return &m_Rows[static_cast<size_t>(i) * m_Kernel.m_nTapsDown]; }
	// The first unplaced source column of target column j (and row of row i).
	int FirstColumn(int j) const { return FirstTap(m_nRatioX) + j * m_nRatioX; }
	int FirstRow(int i) const { return FirstTap(m_nRatioY) + i * m_nRatioY; }
	const uint8_t *RowPixels(int nRow) const
	{
		return m_Info.m_pSrc + static_cast<ptrdiff_t>(nRow) * m_Info.m_nSrcWidth * 4;
	}
	float CoverageWeight(int nTapRow, int nTapColumn) const
	{
		return m_Kernel.m_bShared ? m_Kernel.m_pCoverageWeights[0]
								  : m_Kernel.m_pCoverageWeights[nTapRow * m_Kernel.m_nTapsAcross + nTapColumn];
	}

	const ResampleInfo &m_Info;
	const ResampleKernel &m_Kernel;
	const int m_nRatioX;
	const int m_nRatioY;

private:
	// Centres the taps on the target pixel's source block. At ratio 4 a span factor of 1 gives 2 -
	// 2 = 0, the block's own start, and a factor of 3 gives 2 - 6 = -4, four pixels before it.
	int FirstTap(int nRatio) const { return nRatio / 2 - (nRatio * m_Kernel.m_nSpanFactor) / 2; }

	static void PlaceTaps(std::vector<int> &placed, int nTargets, int nTaps, int nFirst, int nRatio, int nSize,
						  bool bClamp)
	{
		placed.resize(static_cast<size_t>(nTargets) * nTaps);
		for (int t = 0; t < nTargets; ++t)
		{
			for (int k = 0; k < nTaps; ++k)
			{
				const int nValue = nFirst + t * nRatio + k;
				// The mask wraps correctly only for a power-of-two size, and handles negative
				// positions too. For size 8, position -1 clamps to 0 or wraps to 7, and position 9
				// clamps to 7 or wraps to 1.
				placed[static_cast<size_t>(t) * nTaps + k] =
					bClamp ? std::clamp(nValue, 0, nSize - 1) : (nValue & (nSize - 1));
			}
		}
	}

	std::vector<int> m_Columns;
	std::vector<int> m_Rows;
};

struct TapSums
{
	float m_flRed = 0.0f;
	float m_flGreen = 0.0f;
	float m_flBlue = 0.0f;
	float m_flAlpha = 0.0f;
	float m_flCoverage = 0.0f; // weight x 255 over the taps whose alpha is above 192
};

// Sums the weighted taps of target pixel (j, i): colour through the
// linearisation table or as raw bytes, and the alpha-test coverage when asked.
// The box kernel shares one weight; the Lanczos kernel skips its zero weights.
template <bool Linear, bool Coverage, bool Box>
TapSums SumTaps(const CResampleFootprint &footprint, int j, int i, const float *pLinear)
{
	TapSums sums;
	const ResampleKernel &kernel = footprint.m_Kernel;
	const int *pColumns = footprint.Columns(j);
	const int *pRows = footprint.Rows(i);
	const float flShared = kernel.m_pWeights[0];
	for (int ty = 0; ty < kernel.m_nTapsDown; ++ty)
	{
		const uint8_t *pRow = footprint.RowPixels(pRows[ty]);
		const float *pWeights = kernel.m_pWeights + static_cast<ptrdiff_t>(ty) * kernel.m_nTapsAcross;
		for (int tx = 0; tx < kernel.m_nTapsAcross; ++tx)
		{
			// Box is a template constant, so this choice costs nothing per tap.
			const float flWeight = Box ? flShared : pWeights[tx];
			if (!Box && flWeight == 0.0f)
				continue;
			const uint8_t *p = pRow + static_cast<ptrdiff_t>(pColumns[tx]) * 4;
			if constexpr (Linear)
			{
				sums.m_flRed += flWeight * pLinear[p[0]];
				sums.m_flGreen += flWeight * pLinear[p[1]];
				sums.m_flBlue += flWeight * pLinear[p[2]];
			}
			else
			{
				sums.m_flRed += flWeight * p[0];
				sums.m_flGreen += flWeight * p[1];
				sums.m_flBlue += flWeight * p[2];
			}
			sums.m_flAlpha += flWeight * p[3];
			if constexpr (Coverage)
			{
				// Coverage counts a tap fully or not at all. With four weights of 0.25 and alphas
				// 255, 200, 100 and 0, two taps count and the sum is 127.5.
				if (p[3] > 192)
					sums.m_flCoverage += flWeight * 255.0f;
			}
		}
	}
	return sums;
}

uint8_t TruncateFilterByte(float flValue)
{
	// Lanczos weights can be negative, so a sum may leave the byte range at either end; NaN fails
	// the comparison and gives 0. Callers that want rounding add 0.5 first.
	return flValue >= 0.0f ? static_cast<uint8_t>(std::min(flValue, 255.0f)) : 0;
}

// The colour scale and the power that bring a linear sum back to the target gamma.
struct GammaOutput
{
	float m_flColourScale;
	float m_flExponent;
};

uint8_t GammaOut(float flSum, const GammaOutput &output)
{
	// A negative base with a fractional exponent would make pow return NaN.
	if (!(flSum > 0.0f))
		return 0;
	// Undoes the linearisation table: with scale 1 and gamma 2, a sum of 64.25 returns to byte
	// 128.
	return TruncateFilterByte(std::pow(flSum * output.m_flColourScale / 255.0f, output.m_flExponent) * 255.0f + 0.5f);
}

void WriteFilteredColour(uint8_t *pDest, const TapSums &sums, const GammaOutput &output)
{
	pDest[0] = GammaOut(sums.m_flRed, output);
	pDest[1] = GammaOut(sums.m_flGreen, output);
	pDest[2] = GammaOut(sums.m_flBlue, output);
	// Alpha is not gamma-encoded, so its sum is only rounded.
	pDest[3] = TruncateFilterByte(sums.m_flAlpha + 0.5f);
}

GammaOutput OutputOf(const ResampleInfo &info)
{
	return {info.m_flColourScale, 1.0f / info.m_flDestGamma};
}

uint8_t *ResampleDestPixel(const ResampleInfo &info, int j, int i)
{
	return info.m_pDest + (static_cast<ptrdiff_t>(i) * info.m_nDestWidth + j) * 4;
}

template <bool Box>
void FilterColour(const CResampleFootprint &footprint, const float *pLinear)
{
	const ResampleInfo &info = footprint.m_Info;
	const GammaOutput output = OutputOf(info);
	for (int i = 0; i < info.m_nDestHeight; ++i)
	{
		uint8_t *pDest = ResampleDestPixel(info, 0, i);
		for (int j = 0; j < info.m_nDestWidth; ++j, pDest += 4)
			WriteFilteredColour(pDest, SumTaps<true, false, Box>(footprint, j, i, pLinear), output);
	}
}

uint8_t NormalOut(float flSum, float flScale)
{
	// Scales the distance from the neutral byte 127: a sum of 191 at scale 0.5 becomes 64 x 0.5 +
	// 127 = 159.
	return TruncateFilterByte((flSum - 127.0f) * flScale + 127.0f);
}

template <bool Box>
void FilterNormalMap(const CResampleFootprint &footprint)
{
	const ResampleInfo &info = footprint.m_Info;
	for (int i = 0; i < info.m_nDestHeight; ++i)
	{
		for (int j = 0; j < info.m_nDestWidth; ++j)
		{
			// Normal components are summed as raw bytes because they are not gamma-encoded colour;
			// the null table is never read when Linear is false. The filtered vectors are not
			// renormalised here.
			const TapSums sums = SumTaps<false, false, Box>(footprint, j, i, nullptr);
			uint8_t *pDest = ResampleDestPixel(info, j, i);
			pDest[0] = NormalOut(sums.m_flRed, info.m_flColourScale);
			pDest[1] = NormalOut(sums.m_flGreen, info.m_flColourScale);
			pDest[2] = NormalOut(sums.m_flBlue, info.m_flColourScale);
			pDest[3] = TruncateFilterByte(sums.m_flAlpha + 0.5f);
		}
	}
}

float ThresholdBytes(float flThreshold)
{
	// A negative threshold selects the default of 102, which is 0.4 x 255.
	return flThreshold < 0.0f ? 102.0f : flThreshold * 255.0f;
}

// Spreads a target pixel's alpha back over its taps' source positions (always
// wrapping).
void SpreadCoverage(const CResampleFootprint &footprint, int j, int i, float flAlpha, std::vector<float> &coverage)
{
	const ResampleInfo &info = footprint.m_Info;
	const int nFirstColumn = footprint.FirstColumn(j);
	const int nFirstRow = footprint.FirstRow(i);
	for (int ty = 0; ty < footprint.m_Kernel.m_nTapsDown; ++ty)
	{
		const int nRow = (nFirstRow + ty) & (info.m_nSrcHeight - 1);
		for (int tx = 0; tx < footprint.m_Kernel.m_nTapsAcross; ++tx)
		{
			const int nColumn = (nFirstColumn + tx) & (info.m_nSrcWidth - 1);
			// Values accumulate because the taps of neighbouring target pixels may overlap.
			coverage[static_cast<size_t>(nRow) * info.m_nSrcWidth + nColumn] +=
				footprint.CoverageWeight(ty, tx) * flAlpha;
		}
	}
}

// The mean of the coverage differences over target pixel (j, i)'s own source block.
float BlockDifference(const CResampleFootprint &footprint, int j, int i, const std::vector<float> &coverage)
{
	const ResampleInfo &info = footprint.m_Info;
	float flSum = 0.0f;
	// Only the block of ratio x ratio pixels counts here, not the wider area a kernel may reach.
	for (int y = 0; y < footprint.m_nRatioY; ++y)
	{
		const int nRow = (i * footprint.m_nRatioY + y) & (info.m_nSrcHeight - 1);
		for (int x = 0; x < footprint.m_nRatioX; ++x)
		{
			const int nColumn = (j * footprint.m_nRatioX + x) & (info.m_nSrcWidth - 1);
			flSum += coverage[static_cast<size_t>(nRow) * info.m_nSrcWidth + nColumn];
		}
	}
	return flSum / static_cast<float>(footprint.m_nRatioX * footprint.m_nRatioY);
}

template <bool Box>
void FilterAlphaTest(const CResampleFootprint &footprint, const float *pLinear)
{
	const ResampleInfo &info = footprint.m_Info;
	// Holds one value per source pixel: first the alpha spread back from the target, later its
	// distance from the source alpha.
	std::vector<float> coverage(static_cast<size_t>(info.m_nSrcWidth) * info.m_nSrcHeight, 0.0f);
	const float flThreshold = ThresholdBytes(info.m_flAlphaThreshold);
	const GammaOutput output = OutputOf(info);
	for (int i = 0; i < info.m_nDestHeight; ++i)
	{
		for (int j = 0; j < info.m_nDestWidth; ++j)
		{
			const TapSums sums = SumTaps<true, true, Box>(footprint, j, i, pLinear);
			uint8_t *pDest = ResampleDestPixel(info, j, i);
			WriteFilteredColour(pDest, sums, output);
			// Replaces the filtered alpha just written with a plain yes or no, which is also what
			// gets spread back.
			pDest[3] = sums.m_flCoverage >= flThreshold ? 255 : 0;
			SpreadCoverage(footprint, j, i, pDest[3], coverage);
		}
	}
	// This must wait until every target pixel has spread its alpha, since neighbours may add to
	// the same source pixel. It reads the source again, so the target must not have overwritten
	// it.
	for (size_t n = 0; n < coverage.size(); ++n)
		coverage[n] = std::fabs(coverage[n] - static_cast<float>(info.m_pSrc[n * 4 + 3]));
	const float flHighFreq = ThresholdBytes(info.m_flAlphaHighFreqThreshold);
	for (int i = 0; i < info.m_nDestHeight; ++i)
	{
		for (int j = 0; j < info.m_nDestWidth; ++j)
		{
			uint8_t *pDest = ResampleDestPixel(info, j, i);
			// Restores detail the first pass dropped; alpha is only ever raised. If a 2 x 2 block
			// has alphas 255, 0, 0, 0 and nothing was spread onto it, the mean difference is
			// 63.75, so a threshold below 0.25 turns the pixel opaque.
			if (pDest[3] != 255 && BlockDifference(footprint, j, i, coverage) > flHighFreq)
				pDest[3] = 255;
		}
	}
}

// The mode the flags pick: the normal map wins over the alpha test.
template <bool Box>
void Filter(const CResampleFootprint &footprint, const float *pLinear)
{
	const int nFlags = footprint.m_Info.m_nFlags;
	if (nFlags & RESAMPLE_NORMAL_MAP)
		FilterNormalMap<Box>(footprint);
	else if (nFlags & RESAMPLE_ALPHA_TEST)
		FilterAlphaTest<Box>(footprint, pLinear);
	else
		FilterColour<Box>(footprint, pLinear);
}

bool IsResampleSide(int nSide)
{
	// The lower bound comes first because IsPowerOfTwo accepts 0, and the smallest negative int
	// would pass as a single set bit.
	return nSide >= 1 && IsPowerOfTwo(static_cast<uint32_t>(nSide));
}
} // namespace

bool ResampleRGBA8888(const ResampleInfo &info)
{
	// Equal sizes need no power of two; on this path the flags, colour scale and alpha thresholds
	// have no effect.
	if (info.m_nSrcWidth == info.m_nDestWidth && info.m_nSrcHeight == info.m_nDestHeight)
	{
		GammaCorrectRGBA8888(info.m_pSrc, info.m_pDest, info.m_nSrcWidth, info.m_nSrcHeight, info.m_flSrcGamma,
							 info.m_flDestGamma);
		return true;
	}
	if (!IsResampleSide(info.m_nSrcWidth) || !IsResampleSide(info.m_nSrcHeight) || !IsResampleSide(info.m_nDestWidth) ||
		!IsResampleSide(info.m_nDestHeight) || info.m_nDestWidth > info.m_nSrcWidth ||
		info.m_nDestHeight > info.m_nSrcHeight)
		return false;
	const float *pLinear = GetLinearisationTable(info.m_flSrcGamma);
	// The kernel refers to its weights by pointer and the footprint refers to the kernel, so
	// store, kernel and footprint all stay in scope until filtering ends.
	CResampleKernelStore store;
	const ResampleKernel kernel = store.Make(info.m_nSrcWidth / info.m_nDestWidth,
											 info.m_nSrcHeight / info.m_nDestHeight,
											 (info.m_nFlags & RESAMPLE_NICE_FILTER) != 0);
	const CResampleFootprint footprint(info, kernel);
	// A shared weight selects the box version once here, instead of testing it for every tap.
	if (kernel.m_bShared)
		Filter<true>(footprint, pLinear);
	else
		Filter<false>(footprint, pLinear);
	return true;
}
} // namespace ImageLib

/*
 * Builds 256-entry power tables for gamma work and applies one of them to whole images. Each table
 * is kept in file-level state with the gamma values it was made for, and is rebuilt only when a
 * call asks for others.
 */
#include "cl_dll/imagelib/imagegamma.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace ImageLib
{
namespace
{
float s_LinearisationTable[256];
// No positive gamma equals -1, so the first such request builds the table.
float s_flLinearisationGamma = -1.0f;

uint8_t s_GammaCopyTable[256];
float s_flGammaCopySrc = -1.0f;
float s_flGammaCopyDst = -1.0f;

void BuildGammaCopyTable(float flSrcGamma, float flDstGamma)
{
	// One exponent does both steps, to linear and back. With gammas 2.2 and 1.1 it is 2, and byte
	// 128 becomes 64.25, stored as 64.
	const float flExponent = flSrcGamma / flDstGamma;
	for (int i = 0; i < 256; ++i)
	{
		const float flValue = std::pow(static_cast<float>(i) / 255.0f, flExponent) * 255.0f + 0.5f;
		s_GammaCopyTable[i] = static_cast<uint8_t>(flValue >= 0.0f ? std::min(flValue, 255.0f) : 0.0f);
	}
	s_flGammaCopySrc = flSrcGamma;
	s_flGammaCopyDst = flDstGamma;
}
} // namespace

// The pointer leads to the shared table, so a later call with another gamma changes the values
// behind it.
const float *GetLinearisationTable(float flSrcGamma)
{
	if (flSrcGamma != s_flLinearisationGamma)
	{
		for (int i = 0; i < 256; ++i)
			s_LinearisationTable[i] = std::pow(static_cast<float>(i) / 255.0f, flSrcGamma) * 255.0f;
		s_flLinearisationGamma = flSrcGamma;
	}
	return s_LinearisationTable;
}

void GammaCorrectRGBA8888(const uint8_t *pSrc, uint8_t *pDst, int nWidth, int nHeight, float flSrcGamma,
						  float flDstGamma)
{
	const size_t nPixels = static_cast<size_t>(std::max(nWidth, 0)) * static_cast<size_t>(std::max(nHeight, 0));
	if (flSrcGamma == flDstGamma)
	{
		// memmove allows the two images to overlap; this path copies alpha too.
		if (pSrc != pDst)
			std::memmove(pDst, pSrc, nPixels * 4);
		return;
	}
	if (flSrcGamma != s_flGammaCopySrc || flDstGamma != s_flGammaCopyDst)
		BuildGammaCopyTable(flSrcGamma, flDstGamma);
	for (size_t i = 0; i < nPixels; ++i, pSrc += 4, pDst += 4)
	{
		pDst[0] = s_GammaCopyTable[pSrc[0]];
		pDst[1] = s_GammaCopyTable[pSrc[1]];
		pDst[2] = s_GammaCopyTable[pSrc[2]];
	}
}
} // namespace ImageLib

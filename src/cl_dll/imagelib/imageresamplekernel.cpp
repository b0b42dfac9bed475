/*
 * Builds the weights with which the source pixels under one target pixel are summed. Make points a
 * box kernel at two floats inside the store, or has BuildLanczos sample and normalise a radial
 * curve. Square Lanczos kernels go into a cache shared by the stores, others into the store's own
 * arrays. The returned kernel holds bare pointers, so the store must outlive it.
 */
#include "cl_dll/imagelib/imageresamplekernel.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace ImageLib
{
namespace
{
constexpr int LANCZOS_SPAN = 6;
constexpr int LANCZOS_CACHE_SLOTS = 10;

LanczosArrays s_LanczosCache[LANCZOS_CACHE_SLOTS];

float LanczosWeight(float d)
{
	if (d > 3.0f)
		return 0.0f;
	// The formula below would divide 0 by 0 here; its limit is 1.
	if (d == 0.0f)
		return 1.0f;
	const float flPiD = std::numbers::pi_v<float> * d;
	return 3.0f * std::sin(flPiD) * std::sin(flPiD / 3.0f) / (flPiD * flPiD);
}

void BuildLanczos(int nRatioX, int nRatioY, LanczosArrays &arrays)
{
	const int nTapsAcross = LANCZOS_SPAN * nRatioX;
	const int nTapsDown = LANCZOS_SPAN * nRatioY;
	const float flStepX = 1.0f / static_cast<float>(nRatioX);
	const float flStepY = 1.0f / static_cast<float>(nRatioY);
	// Centres the taps on the target pixel: ratio 2 gives 12 taps from -2.75 to 2.75 in steps of
	// 0.5.
	const float flStartX = -(LANCZOS_SPAN - flStepX) / 2.0f;
	const float flStartY = -(LANCZOS_SPAN - flStepY) / 2.0f;
	arrays.m_Weights.assign(static_cast<size_t>(nTapsAcross) * static_cast<size_t>(nTapsDown), 0.0f);
	arrays.m_Coverage.assign(arrays.m_Weights.size(), 0.0f);
	float flTotal = 0.0f;
	for (int y = 0; y < nTapsDown; ++y)
	{
		const float flY = flStartY + static_cast<float>(y) * flStepY;
		for (int x = 0; x < nTapsAcross; ++x)
		{
			const float flX = flStartX + static_cast<float>(x) * flStepX;
			const float flWeight = LanczosWeight(std::sqrt(flX * flX + flY * flY));
			arrays.m_Weights[static_cast<size_t>(y * nTapsAcross + x)] = flWeight;
			flTotal += flWeight;
		}
	}
	const float flArea = static_cast<float>(nRatioX * nRatioY);
	for (size_t i = 0; i < arrays.m_Weights.size(); ++i)
	{
		// The divided weights add up to 1, so a flat area keeps its value; the coverage weights
		// add up to the ratio area, 4 for 2 by 2.
		arrays.m_Weights[i] /= flTotal;
		arrays.m_Coverage[i] = arrays.m_Weights[i] * flArea;
	}
}

// The number of halvings that bring a power of two to 1.
int HalvingsOf(int nValue)
{
	int nHalvings = 0;
	while (nValue > 1)
	{
		nValue >>= 1;
		++nHalvings;
	}
	return nHalvings;
}
} // namespace

ResampleKernel CResampleKernelStore::Make(int nRatioX, int nRatioY, bool bLanczos)
{
	if (!bLanczos)
	{
		m_flBoxWeight = 1.0f / static_cast<float>(nRatioX * nRatioY);
		return {&m_flBoxWeight, &m_flBoxCoverage, nRatioX, nRatioY, 1, true};
	}
	// The slot is the ratio's power of two: 8 gives slot 3, and 512 gives 9, the last one.
	const int nSlot = HalvingsOf(nRatioX);
	LanczosArrays *pArrays = &m_Owned;
	if (nRatioX == nRatioY && nSlot < LANCZOS_CACHE_SLOTS)
		pArrays = &s_LanczosCache[nSlot];
	if (pArrays->m_Weights.empty())
		BuildLanczos(nRatioX, nRatioY, *pArrays);
	return {pArrays->m_Weights.data(), pArrays->m_Coverage.data(), LANCZOS_SPAN * nRatioX, LANCZOS_SPAN * nRatioY,
			LANCZOS_SPAN, false};
}
} // namespace ImageLib

// The filter of one resampling: per-tap weights and coverage weights over the
// source footprint of one target pixel.
#pragma once

#include <vector>

namespace ImageLib
{
struct ResampleKernel
{
	const float *m_pWeights;		 // taps across x taps down, row-major
	const float *m_pCoverageWeights; // the same shape
	int m_nTapsAcross;
	int m_nTapsDown;
	int m_nSpanFactor; // 1 for the box filter, 6 for the Lanczos filter
	bool m_bShared;	   // one weight and one coverage weight for every tap (the box)
};

// The weight and coverage weight arrays of a Lanczos kernel.
struct LanczosArrays
{
	std::vector<float> m_Weights;
	std::vector<float> m_Coverage;
};

// Makes the kernel of one resampling and holds the arrays of one that is not
// cached until the resampling ends.
class CResampleKernelStore
{
public:
	// The box kernel for the ratios, or the Lanczos kernel (from the cache for
	// equal ratios of up to 512, else built here).
	ResampleKernel Make(int nRatioX, int nRatioY, bool bLanczos);

private:
	float m_flBoxWeight = 0.0f;
	float m_flBoxCoverage = 1.0f;
	LanczosArrays m_Owned;
};
} // namespace ImageLib

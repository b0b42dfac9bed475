// Resampling of RGBA8888 images down by power-of-two ratios with a box or a
// radial Lanczos filter: gamma-correct colour, a normal-map mode and an
// alpha-test mode that keeps the coverage of the source's alpha.
#pragma once

#include <cstdint>

namespace ImageLib
{
constexpr int RESAMPLE_NORMAL_MAP = 1;
constexpr int RESAMPLE_ALPHA_TEST = 2;
constexpr int RESAMPLE_NICE_FILTER = 4;
constexpr int RESAMPLE_CLAMP_X = 8;
constexpr int RESAMPLE_CLAMP_Y = 16;

struct ResampleInfo
{
	// Fills the colour scale, the thresholds and the flags; callers fill the rest.
	ResampleInfo() : m_flColourScale(1.0f), m_flAlphaThreshold(0.4f), m_flAlphaHighFreqThreshold(0.4f), m_nFlags(0) {}

	const uint8_t *m_pSrc;
	uint8_t *m_pDest;
	int m_nSrcWidth;
	int m_nSrcHeight;
	int m_nDestWidth;
	int m_nDestHeight;
	float m_flSrcGamma;
	float m_flDestGamma;
	float m_flColourScale;
	float m_flAlphaThreshold;
	float m_flAlphaHighFreqThreshold;
	int m_nFlags;
};

// True when it resampled: an equal size is a gamma copy; otherwise every side
// must be a power of two (at least 1) and the target no larger than the source.
bool ResampleRGBA8888(const ResampleInfo &info);
} // namespace ImageLib

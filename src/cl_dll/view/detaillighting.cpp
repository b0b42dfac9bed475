/*
 * Turns lighting bytes with a shared exponent into linear colours through a table of scales, and
 * sums an object's base light and extra styles from them.
 */
#include "cl_dll/view/detaillighting.h"

#include <array>
#include <cmath>

namespace
{
// 2^e / 255 for every exponent byte, indexed by e + 128.
const std::array<float, 256> &DetailExponentScales()
{
	// Filled once, on the first call, which spares a power of two for each colour.
	static const std::array<float, 256> s_Scales = [] {
		std::array<float, 256> scales{};
		for (int e = -128; e < 128; ++e)
			scales[e + 128] = std::ldexp(1.0f, e) / 255.0f;
		return scales;
	}();
	return s_Scales;
}
} // namespace

Vector DetailLightingToLinear(const DetailLightingColour_t &colour)
{
	// Adding 128 maps the signed exponent -128 .. 127 to 0 .. 255, so the index stays in range.
	// Bytes (255, 0, 0) with exponent 1 give (2, 0, 0).
	const float flScale = DetailExponentScales()[colour.m_nExponent + 128];
	return {colour.m_r * flScale, colour.m_g * flScale, colour.m_b * flScale};
}

Vector ComputeDetailLighting(const DetailLightingColour_t &base, const DetailLightStyleRecord_t *pStyles,
							 int nStyleCount, const DetailLightStyleValueFunc &styleValue)
{
	Vector colour = DetailLightingToLinear(base) * styleValue(0);
	// Null pStyles leaves the base light alone.
	for (int i = 0; pStyles && i < nStyleCount; ++i)
	{
		const float flValue = styleValue(pStyles[i].m_nStyle);
		if (flValue != 0.0f)
			colour += DetailLightingToLinear(pStyles[i].m_Lighting) * flValue;
	}
	return colour;
}

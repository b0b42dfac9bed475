/*
 * Converts light colours between float vectors and bytes with a shared exponent; packing picks the
 * exponent from the largest component, then scales all three by it.
 */
#include "ostrum1/mathlib/rgbexpcolor.h"

#include "ostrum1/mathlib/gammatables.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t ScaledByte(float component, int exponent)
{
	// Capping before the conversion keeps infinity at 255 instead of INT_MIN, which would end as
	// 0.
	const float scaled = std::min(255.0f, std::ldexp(component, -exponent));
	return static_cast<uint8_t>(std::max(TruncateToInt(scaled), 0));
}
} // namespace

void RGBExpColorToVector(const RGBExpColor &color, Vector &out)
{
	const float scale = PowerOfTwoTable[color.exponent + 128] * 255.0f;
	out.Init(color.r * scale, color.g * scale, color.b * scale);
}

void VectorToRGBExpColor(const Vector &color, RGBExpColor &out)
{
	float largest = std::max({color.x, color.y, color.z});
	int exponent = 0;
	// Black keeps exponent 0. For a largest component of 1.0, seven doublings reach 128, so the
	// exponent is -7 and the byte 128.
	if (largest != 0.0f)
	{
		// Bounded by the exponent's range, so infinities and negative colours end too.
		while (largest > 255.0f && exponent < 127)
		{
			largest *= 0.5f;
			++exponent;
		}
		while (largest < 127.0f && exponent > -128)
		{
			largest *= 2.0f;
			--exponent;
		}
	}
	out.r = ScaledByte(color.x, exponent);
	out.g = ScaledByte(color.y, exponent);
	out.b = ScaledByte(color.z, exponent);
	out.exponent = static_cast<int8_t>(exponent);
}

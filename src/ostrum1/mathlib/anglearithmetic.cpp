/*
 * Wraps, compares and steps degree angles, keeping no state. The fmod-based functions take inputs
 * any number of turns out, whereas AngleDistance corrects once and so needs inputs at most 540
 * degrees apart to land in [-180, 180]. ApproachAngle meets that need by quantising both angles
 * first.
 */
#include "ostrum1/mathlib/anglearithmetic.h"

#include "ostrum1/mathlib/scalarmath.h"

#include <cmath>

float AngleMod(float a)
{
	// The mask also wraps negative angles: -90 gives -16384, masked to 49152, which is 270.
	const int units = TruncateToInt(a * 182.04445f) & 0xFFFF;
	return static_cast<float>(units) * 0.0054931640625f;
}

float NormalizeAngle(float a)
{
	float r = std::fmod(a, 360.0f);
	if (r > 180.0f)
		r -= 360.0f;
	if (r < -180.0f)
		r += 360.0f;
	return r;
}

float NormalizeAnglePositive(float a)
{
	float r = std::fmod(a, 360.0f);
	if (r < 0.0f)
		r += 360.0f;
	return r;
}

float AngleDifference(float dest, float src)
{
	float d = std::fmod(dest - src, 360.0f);
	// An exact half turn takes the opposite sign to dest - src: 180 from 0 gives -180, 0 from 180
	// gives 180.
	if (dest > src)
	{
		if (d >= 180.0f)
			d -= 360.0f;
	}
	else if (d <= -180.0f)
	{
		d += 360.0f;
	}
	return d;
}

float AngleDistance(float next, float current)
{
	float d = next - current;
	if (d < -180.0f)
		d += 360.0f;
	else if (d > 180.0f)
		d -= 360.0f;
	return d;
}

bool AnglesEqualWithin(float a, float b, float tolerance)
{
	return std::fabs(AngleDifference(a, b)) < tolerance;
}

float ApproachValue(float target, float value, float step)
{
	const float d = target - value;
	if (d > step)
		return value + step;
	if (d < -step)
		return value - step;
	return target;
}

float ApproachAngle(float target, float value, float step)
{
	target = AngleMod(target);
	value = AngleMod(value);
	step = std::fabs(step);

	float d = target - value;
	if (d < -180.0f)
		d += 360.0f;
	else if (d > 180.0f)
		d -= 360.0f;

	if (d > step)
		return value + step;
	if (d < -step)
		return value - step;
	return target;
}

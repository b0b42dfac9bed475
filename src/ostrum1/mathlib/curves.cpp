/*
 * Shapes scalars and interpolates points. The easing functions chain into one another, with Bias
 * at the bottom holding the one piece of state, a cached exponent. The Hermite forms share
 * HermiteBasis, and the normalised Catmull-Rom forms move the outer control points before calling
 * the plain spline.
 */
#include "ostrum1/mathlib/curves.h"

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
// Shared by all calls of Bias, and so by Gain; the two values must change together.
float s_flLastBiasAmount = -1.0f;
float s_flLastBiasExponent = 0.0f;
} // namespace

float Bias(float x, float amount)
{
	if (amount != s_flLastBiasAmount)
	{
		// The factor is 1 / ln(0.5): amount 0.25 gives an exponent of about 2, and 0.5 squared is
		// 0.25 again.
		s_flLastBiasExponent = std::log(amount) * -1.4427f;
		s_flLastBiasAmount = amount;
	}
	return std::pow(x, s_flLastBiasExponent);
}

float Gain(float x, float amount)
{
	// The upper half mirrors the lower about (0.5, 0.5): with amount 0.75, x = 0.25 gives 0.125
	// and x = 0.75 gives 0.875.
	const float k = 1.0f - amount;
	if (x < 0.5f)
		return 0.5f * Bias(2.0f * x, k);
	return 1.0f - 0.5f * Bias(2.0f - 2.0f * x, k);
}

float CosineEase(float x)
{
	return (1.0f - std::cos(x * static_cast<float>(MATH_PI))) * 0.5f;
}

float RemapPeak(float x, float peak)
{
	// The peak itself takes the second formula, which needs a peak other than 1; a peak of 0 is
	// fine for x from 0 up.
	if (x < peak)
		return x / peak * 0.5f;
	return (x - peak) * 0.5f / (1.0f - peak) + 0.5f;
}

float CosineEaseTweaked(float x, float peak, float sharpness)
{
	// Remapping comes first so that x = peak reaches Gain and the easing as 0.5, which both leave
	// at 0.5.
	return CosineEase(Gain(RemapPeak(x, peak), sharpness));
}

float CompressRange(float value, float min, float max, float base)
{
	// Maps the range to -1..1, so max must differ from min. In 0..100 with base 0, 120 becomes
	// 1.4, eases to about 0.972 and comes out near 98.6.
	float f = ((value + base - min) / (max - min)) * 2.0f - 1.0f;
	if (std::fabs(f) > 0.75f)
	{
		// The band 0.75 to 2.0 eases onto 0.75 to 1.
		const float band = (std::fabs(f) - 0.75f) * 0.8f;
		const float eased = band >= 1.0f ? 1.0f : HermiteSplineFloat(0.75f, 1.0f, 0.75f, 0.0f, band);
		f = f < 0.0f ? -eased : eased;
	}
	const float h = (f + 1.0f) * 0.5f;
	return min * (1.0f - h) + max * h - base;
}

void HermiteBasis(float t, float basis[4])
{
	const float t2 = t * t;
	const float t3 = t2 * t;
	basis[0] = 2.0f * t3 - 3.0f * t2 + 1.0f;
	// The point weights sum to 1, so equal points with zero tangents give a constant curve.
	basis[1] = 1.0f - basis[0];
	basis[2] = t3 - 2.0f * t2 + t;
	basis[3] = t3 - t2;
}

void HermiteSpline(const Vector &p1, const Vector &p2, const Vector &d1, const Vector &d2, float t, Vector &out)
{
	float h[4];
	HermiteBasis(t, h);
	out = p1 * h[0] + p2 * h[1] + d1 * h[2] + d2 * h[3];
}

float HermiteSplineFloat(float p1, float p2, float d1, float d2, float t)
{
	float h[4];
	HermiteBasis(t, h);
	return p1 * h[0] + p2 * h[1] + d1 * h[2] + d2 * h[3];
}

void HermiteSpline3(const Vector &p0, const Vector &p1, const Vector &p2, float t, Vector &out)
{
	HermiteSpline(p1, p2, p1 - p0, p2 - p1, t, out);
}

float HermiteSpline3Float(float p0, float p1, float p2, float t)
{
	return HermiteSplineFloat(p1, p2, p1 - p0, p2 - p1, t);
}

void QuaternionHermite(const Quaternion &q0, const Quaternion &q1, const Quaternion &q2, float t, Quaternion &out)
{
	Quaternion a0, a1;
	// q and -q are the same rotation; without matching signs the components would blend the long
	// way round.
	QuaternionAlign(q2, q0, a0);
	QuaternionAlign(q2, q1, a1);
	for (int i = 0; i < 4; ++i)
		out[i] = HermiteSpline3Float(a0[i], a1[i], q2[i], t);
	// Blending component by component does not keep unit length.
	QuaternionNormalize(out);
}

void CatmullRomSpline(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t, Vector &out)
{
	const float t2 = t * t;
	const float t3 = t2 * t;
	const Vector linear = (p3 - p1) * t;
	const Vector quadratic = (p1 * 2.0f - p2 * 5.0f + p3 * 4.0f - p4) * t2;
	const Vector cubic = (-p1 + p2 * 3.0f - p3 * 3.0f + p4) * t3;
	// The halving shared by all terms comes last; t = 0 gives p2 and t = 1 gives p3.
	out = (p2 * 2.0f + linear + quadratic + cubic) * 0.5f;
}

void CatmullRomTangent(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t, Vector &out)
{
	const Vector linear = (p1 * 2.0f - p2 * 5.0f + p3 * 4.0f - p4) * t;
	// The derivative of the cubic term: 3 from the power times the spline's 0.5.
	const Vector quadratic = (-p1 + p2 * 3.0f - p3 * 3.0f + p4) * (1.5f * t * t);
	out = (p3 - p1) * 0.5f + linear + quadratic;
}

void CatmullRomSplineNormalized(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t,
								Vector &out)
{
	// Evens out the spacing, so a far outer point does not bend the middle span more than a near
	// one.
	const float span = FastSqrt((p3 - p2).LengthSqr());
	Vector before = p1 - p2, after = p4 - p3;
	VectorNormalize(before);
	VectorNormalize(after);
	CatmullRomSpline(p2 + before * span, p2, p3, p3 + after * span, t, out);
}

void CatmullRomSplineNormalizedX(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t,
								 Vector &out)
{
	Vector first = p1, last = p4;
	const float dx = p3.x - p2.x;
	if (dx != 0.0f)
	{
		// An outer span with no extent in x cannot be scaled and keeps its point. With x values 0,
		// 10 and 15, the first point moves to x = 5.
		if (p1.x != p2.x)
			first = p2 + (p1 - p2) * (dx / (p2.x - p1.x));
		if (p4.x != p3.x)
			last = p3 + (p4 - p3) * (dx / (p4.x - p3.x));
	}
	CatmullRomSpline(first, p2, p3, last, t, out);
}

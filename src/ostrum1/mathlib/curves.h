// Scalar curves and splines: bias and gain, cosine easing, range compression,
// Hermite and Catmull-Rom splines (also through quaternions).
#pragma once

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

// Perlin's bias: x^(ln(amount) / ln(0.5)), so Bias(0.5, b) = b. The exponent of
// the last amount is kept.
float Bias(float x, float amount);
// Perlin's gain, built on Bias with 1 - amount.
float Gain(float x, float amount);
// (1 - cos(x * pi)) / 2.
float CosineEase(float x);
// Maps [0, peak] onto [0, 0.5] and [peak, 1] onto [0.5, 1].
float RemapPeak(float x, float peak);
float CosineEaseTweaked(float x, float peak, float sharpness);
// Values in the middle three quarters of [min, max] (after adding base) pass
// unchanged; beyond that they approach the range's ends smoothly and never pass
// them.
float CompressRange(float value, float min, float max, float base);

// h1 * p1 + (1 - h1) * p2 + h3 * d1 + h4 * d2.
void HermiteSpline(const Vector &p1, const Vector &p2, const Vector &d1, const Vector &d2, float t, Vector &out);
float HermiteSplineFloat(float p1, float p2, float d1, float d2, float t);
// (h1, 1 - h1, h3, h4).
void HermiteBasis(float t, float basis[4]);
// The curve from p1 to p2 with tangents p1 - p0 and p2 - p1.
void HermiteSpline3(const Vector &p0, const Vector &p1, const Vector &p2, float t, Vector &out);
float HermiteSpline3Float(float p0, float p1, float p2, float t);
// The three-point form on each component after aligning q0 and q1 to q2, then
// normalised.
void QuaternionHermite(const Quaternion &q0, const Quaternion &q1, const Quaternion &q2, float t, Quaternion &out);

// The curve from p2 to p3.
void CatmullRomSpline(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t, Vector &out);
void CatmullRomTangent(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t, Vector &out);
// With the outer points moved along their directions to the middle span's length.
void CatmullRomSplineNormalized(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t,
								Vector &out);
// With the outer spans scaled to the middle span's extent in x.
void CatmullRomSplineNormalizedX(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, float t,
								 Vector &out);

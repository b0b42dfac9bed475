/*
 * Composes, scales and interpolates rotations held as quaternions. Multiply, add, slerp, blend and
 * the angle measurement first run the second operand through QuaternionAlign, so interpolation
 * takes the shorter way round. The NoAlign variants leave that choice of sign to the caller. The
 * blends normalise their result, while slerp and multiply depend on unit inputs to give a unit
 * output.
 */
#include "ostrum1/mathlib/quaternion.h"

#include "ostrum1/mathlib/mathconstants.h"

#include <algorithm>
#include <cmath>

void QuaternionAlign(const Quaternion &p, const Quaternion &q, Quaternion &out)
{
	float apart = 0.0f, together = 0.0f;
	for (int i = 0; i < 4; ++i)
	{
		apart += (p[i] - q[i]) * (p[i] - q[i]);
		together += (p[i] + q[i]) * (p[i] + q[i]);
	}
	// apart - together equals -4 times the dot product, so q is negated when that dot product is
	// negative; on a tie q keeps its sign.
	if (apart > together)
		out = Quaternion(-q.x, -q.y, -q.z, -q.w);
	else if (&out != &q)
		out = q;
}

float QuaternionDot(const Quaternion &p, const Quaternion &q)
{
	return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
}

float QuaternionNormalize(Quaternion &q)
{
	const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
	if (length != 0.0f)
	{
		q.x /= length;
		q.y /= length;
		q.z /= length;
		q.w /= length;
	}
	return length;
}

void QuaternionMultiply(const Quaternion &p, const Quaternion &q, Quaternion &out)
{
	// Both operands sit in locals before out is written, which is what allows out to be p or q.
	const Quaternion a = p;
	Quaternion b;
	QuaternionAlign(a, q, b);
	out.x = a.x * b.w + a.y * b.z - a.z * b.y + a.w * b.x;
	out.y = -a.x * b.z + a.y * b.w + a.z * b.x + a.w * b.y;
	out.z = a.x * b.y - a.y * b.x + a.z * b.w + a.w * b.z;
	out.w = -a.x * b.x - a.y * b.y - a.z * b.z + a.w * b.w;
}

void QuaternionAdd(const Quaternion &p, const Quaternion &q, Quaternion &out)
{
	Quaternion aligned;
	QuaternionAlign(p, q, aligned);
	out = Quaternion(p.x + aligned.x, p.y + aligned.y, p.z + aligned.z, p.w + aligned.w);
}

void QuaternionScale(const Quaternion &p, float t, Quaternion &out)
{
	// For a unit quaternion r is the sine of the half angle; the clamp stops rounding above 1 from
	// making asin return NaN.
	const float r = std::min(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0f);
	const float s = std::sin(std::asin(r) * t);
	// The epsilon avoids 0 / 0 for the identity. A 90 degree turn has r = 0.7071, so t = 0.5 gives
	// s = sin(22.5 degrees) = 0.3827 and w = 0.9239.
	const float factor = s / (r + FLOAT_EPSILON);
	const float w = std::sqrt(std::max(0.0f, 1.0f - s * s));
	out = Quaternion(p.x * factor, p.y * factor, p.z * factor, p.w < 0.0f ? -w : w);
}

void QuaternionSlerp(const Quaternion &p, const Quaternion &q, float t, Quaternion &out)
{
	Quaternion aligned;
	QuaternionAlign(p, q, aligned);
	QuaternionSlerpNoAlign(p, aligned, t, out);
}

void QuaternionSlerpNoAlign(const Quaternion &p, const Quaternion &q, float t, Quaternion &out)
{
	const float cosine = QuaternionDot(p, q);
	if (cosine + 1.0f > 1e-6f)
	{
		float weightP = 1.0f - t, weightQ = t;
		// As cosine nears 1, sin(omega) goes to 0 and its reciprocal blows up, so the plain linear
		// weights are kept.
		if (1.0f - cosine > 1e-6f)
		{
			const float omega = std::acos(cosine);
			const float invSine = 1.0f / std::sin(omega);
			weightP = std::sin((1.0f - t) * omega) * invSine;
			weightQ = std::sin(t * omega) * invSine;
		}
		const Quaternion a = p, b = q;
		for (int i = 0; i < 4; ++i)
			out[i] = weightP * a[i] + weightQ * b[i];
		return;
	}

	// Nearly opposite: pass through a quaternion perpendicular to q.
	const Quaternion a = p;
	// Its dot product with q is -yx + xy - wz + zw = 0, so it lies a quarter turn from q in four
	// dimensions, hence the right angle in half.
	const Quaternion perpendicular(-q.y, q.x, -q.w, q.z);
	const float half = static_cast<float>(MATH_PI) * 0.5f;
	const float weightP = std::sin((1.0f - t) * half);
	const float weightQ = std::sin(t * half);
	out.x = weightP * a.x + weightQ * perpendicular.x;
	out.y = weightP * a.y + weightQ * perpendicular.y;
	out.z = weightP * a.z + weightQ * perpendicular.z;
	out.w = perpendicular.w;
}

void QuaternionBlend(const Quaternion &p, const Quaternion &q, float t, Quaternion &out)
{
	Quaternion aligned;
	QuaternionAlign(p, q, aligned);
	QuaternionBlendNoAlign(p, aligned, t, out);
}

void QuaternionBlendNoAlign(const Quaternion &p, const Quaternion &q, float t, Quaternion &out)
{
	const float s = 1.0f - t;
	out = Quaternion(s * p.x + t * q.x, s * p.y + t * q.y, s * p.z + t * q.z, s * p.w + t * q.w);
	QuaternionNormalize(out);
}

void QuaternionBlendTowardIdentity(const Quaternion &p, float t, Quaternion &out)
{
	const float s = 1.0f - t;
	// Both (0, 0, 0, 1) and its negative are the identity, and t is added with w's sign to head
	// for the nearer one: w = -0.6 at t = 0.5 gives -0.8 before normalising.
	const float w = p.w >= 0.0f ? s * p.w + t : s * p.w - t;
	out = Quaternion(s * p.x, s * p.y, s * p.z, w);
	QuaternionNormalize(out);
}

float QuaternionAngleBetween(const Quaternion &p, const Quaternion &q)
{
	Quaternion aligned;
	QuaternionAlign(p, q, aligned);
	const float cosine = QuaternionDot(p, aligned);
	// acos gives half the rotation angle, hence the doubling. The threshold also catches a cosine
	// rounded above 1, where acos would be NaN.
	if (1.0f - cosine > 1e-6f)
		return std::fabs(std::acos(cosine)) * 2.0f * RAD2DEG_F;
	return 0.0f;
}

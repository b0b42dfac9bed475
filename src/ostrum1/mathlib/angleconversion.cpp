/*
 * Turns pitch, yaw and roll into axis vectors, and directions back into pitch and yaw. AngleSines
 * works out the sines and cosines once, and its axis formulas serve both the separate vectors and
 * the by-row form. The way back runs through DirectionToAngles, whose two callers differ only in
 * how they take the x-y length.
 */
#include "ostrum1/mathlib/angleconversion.h"

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/scalarmath.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
// Sines and cosines of the three angles, each angle rounded to float radians first.
struct AngleSines
{
	float sp, cp, sy, cy, sr, cr;

	explicit AngleSines(const QAngle &angles)
	{
		SinCos(angles.x * DEG2RAD_F, sp, cp);
		SinCos(angles.y * DEG2RAD_F, sy, cy);
		SinCos(angles.z * DEG2RAD_F, sr, cr);
	}

	Vector Forward() const { return Vector(cp * cy, cp * sy, -sp); }
	Vector Right() const { return Vector(-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp); }
	Vector Up() const { return Vector(cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp); }
};

// atan2 in degrees within [0, 360).
float PositiveDegrees(float y, float x)
{
	const double INV_PI = 0.3183098861837907;
	float degrees = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 * INV_PI);
	// atan2 gives negative angles for negative y: y = -1, x = 0 is -90, turned into 270.
	if (degrees < 0.0f)
		degrees += 360.0f;
	return degrees;
}

void DirectionToAngles(const Vector &direction, float xyLength, QAngle &angles)
{
	angles.z = 0.0f;
	// A vertical direction holds no yaw, so yaw is fixed at 0.
	if (direction.x == 0.0f && direction.y == 0.0f)
	{
		angles.y = 0.0f;
		angles.x = direction.z > 0.0f ? 270.0f : 90.0f;
		return;
	}
	angles.y = PositiveDegrees(direction.y, direction.x);
	// z is negated because positive pitch looks down: (1, 0, 1) gives -45, stored as 315.
	angles.x = PositiveDegrees(-direction.z, xyLength);
}
} // namespace

void AnglesToForward(const QAngle &angles, Vector &forward)
{
	float sp, cp, sy, cy;
	SinCos(angles.x * DEG2RAD_F, sp, cp);
	SinCos(angles.y * DEG2RAD_F, sy, cy);
	forward.Init(cp * cy, cp * sy, -sp);
}

void AnglesToVectors(const QAngle &angles, Vector *pForward, Vector *pRight, Vector *pUp)
{
	const AngleSines sines(angles);
	if (pForward)
		*pForward = sines.Forward();
	if (pRight)
		*pRight = sines.Right();
	if (pUp)
		*pUp = sines.Up();
}

void AnglesToVectorsTransposed(const QAngle &angles, Vector *pRow0, Vector *pRow1, Vector *pRow2)
{
	const AngleSines sines(angles);
	const Vector forward = sines.Forward();
	const Vector left = -sines.Right();
	const Vector up = sines.Up();
	if (pRow0)
		pRow0->Init(forward.x, left.x, up.x);
	if (pRow1)
		pRow1->Init(forward.y, left.y, up.y);
	if (pRow2)
		pRow2->Init(forward.z, left.z, up.z);
}

void VectorToAngles(const Vector &direction, QAngle &angles)
{
	DirectionToAngles(direction, FastSqrt(direction.x * direction.x + direction.y * direction.y), angles);
}

void VectorToAnglesPrecise(const Vector &direction, QAngle &angles)
{
	DirectionToAngles(direction, std::sqrt(direction.x * direction.x + direction.y * direction.y), angles);
}

void BasisFromForward(const Vector &forward, Vector &right, Vector &up)
{
	// The cross product with the z axis would be zero here, leaving nothing to normalise, so right
	// is the one for yaw 0. The length of up follows forward.z: (0, 0, 1) gives up (-1, 0, 0).
	if (forward.x == 0.0f && forward.y == 0.0f)
	{
		right.Init(0.0f, -1.0f, 0.0f);
		up.Init(-forward.z, 0.0f, 0.0f);
		return;
	}
	// Crossing with the z axis keeps right horizontal, so the basis has no roll.
	CrossProduct(forward, Vector(0.0f, 0.0f, 1.0f), right);
	VectorNormalize(right);
	CrossProduct(right, forward, up);
	VectorNormalize(up);
}

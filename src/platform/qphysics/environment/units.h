// The physics module's units: inches, kilograms and degrees at the interfaces,
// metres, kilograms and radians inside Bullet. Every conversion goes through here.
#pragma once

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/vector.h"

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cmath>

constexpr float METRES_PER_INCH = 0.0254f;
constexpr float INCHES_PER_METRE = 1.0f / METRES_PER_INCH;
constexpr float RADIANS_PER_DEGREE = 3.14159265358979f / 180.0f;
// Lengths are converted in double precision, so that a length converted there
// and back is the length it was.
constexpr double UNITS_METRES_PER_INCH = 0.0254;
// Metres are brought back by a product with the reciprocal, not a division: for
// every float the two round to the same float (checked over all of them once; a
// test samples every binade), and the product does not wait on the divider.
constexpr double UNITS_INCHES_PER_METRE = 1.0 / UNITS_METRES_PER_INCH;

inline float InchesToMetresScalar(float inches)
{
	return static_cast<float>(static_cast<double>(inches) * UNITS_METRES_PER_INCH);
}

inline float MetresToInchesScalar(float metres)
{
	return static_cast<float>(static_cast<double>(metres) * UNITS_INCHES_PER_METRE);
}

inline btVector3 InchesToMetres(const Vector &inches)
{
	return btVector3(InchesToMetresScalar(inches.x), InchesToMetresScalar(inches.y), InchesToMetresScalar(inches.z));
}

inline Vector MetresToInches(const btVector3 &metres)
{
	return Vector(MetresToInchesScalar(metres.x()), MetresToInchesScalar(metres.y()), MetresToInchesScalar(metres.z()));
}

// Rotation rates (degrees per second about x, y, z) and back.
inline btVector3 DegreesToRadians(const Vector &degrees)
{
	return btVector3(degrees.x, degrees.y, degrees.z) * RADIANS_PER_DEGREE;
}

inline Vector RadiansToDegrees(const btVector3 &radians)
{
	const btVector3 degrees = radians / RADIANS_PER_DEGREE;
	return Vector(degrees.x(), degrees.y(), degrees.z());
}

// A direction, unscaled.
btVector3 ToBulletDirection(const Vector &direction);
Vector FromBulletDirection(const btVector3 &direction);
// A placement (origin in inches, angles in degrees) as a transform in metres, and back.
btTransform PlacementToTransform(const Vector &origin, const QAngle &angles);
void TransformToPlacement(const btTransform &transform, Vector *pOrigin, QAngle *pAngles);
// The four entries of a transform's basis its roll is computed from: the x
// and y of its forward (first) column, and the z of its left and up columns.
struct RollBasis_t
{
	float forwardX;
	float forwardY;
	float leftZ;
	float upZ;
};
inline RollBasis_t TransformRollBasis(const btTransform &transform)
{
	const btMatrix3x3 &basis = transform.getBasis();
	return RollBasis_t{basis[0][0], basis[1][0], basis[2][1], basis[2][2]};
}
// The rolls (degrees) TransformToPlacement gives, without the pitch and yaw,
// of count (at most 4) transforms' roll bases in one call (the vehicles read
// each wheel's every tick).
constexpr int UNITS_ROLLS_PER_CALL = 4;
void RollBasesToRolls(const RollBasis_t *const *ppBases, float *pRolls, int count);
inline bool IsFiniteVector(const Vector &vector)
{
	return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

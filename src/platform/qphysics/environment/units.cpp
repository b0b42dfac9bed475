/*
 * Converts directions and placements between the engine's types and Bullet's, going through a
 * Matrix3x4 for angles. Directions are copied without scaling, while origins change between inches
 * and metres. Rolls can also be computed alone, several at a time.
 */
#include "qphysics/environment/units.h"

#include "ostrum1/mathlib/batchtrig.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cmath>

btVector3 ToBulletDirection(const Vector &direction)
{
	return btVector3(direction.x, direction.y, direction.z);
}

Vector FromBulletDirection(const btVector3 &direction)
{
	return Vector(direction.x(), direction.y(), direction.z());
}

btTransform PlacementToTransform(const Vector &origin, const QAngle &angles)
{
	Matrix3x4 rotation;
	AnglesToMatrix3x4(angles, rotation);
	const btMatrix3x3 basis(rotation[0][0], rotation[0][1], rotation[0][2], rotation[1][0], rotation[1][1],
							rotation[1][2], rotation[2][0], rotation[2][1], rotation[2][2]);
	return btTransform(basis, InchesToMetres(origin));
}

// Either output may be null and is then skipped; without angles the matrix work is saved too.
void TransformToPlacement(const btTransform &transform, Vector *pOrigin, QAngle *pAngles)
{
	if (pOrigin)
		*pOrigin = MetresToInches(transform.getOrigin());
	if (!pAngles)
		return;
	const btMatrix3x3 &basis = transform.getBasis();
	Matrix3x4 rotation;
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 3; ++column)
			rotation[row][column] = basis[row][column];
		rotation[row][3] = 0.0f;
	}
	Matrix3x4ToAngles(rotation, *pAngles);
}

// The caller must keep count within UNITS_ROLLS_PER_CALL, as the lane arrays have that fixed size
// and nothing here checks it.
void RollBasesToRolls(const RollBasis_t *const *ppBases, float *pRolls, int count)
{
	// Matrix3x4ToAngles' roll, each in its own lane of one call (lanes past
	// count are filled with a plain pair); none when the forward axis points
	// straight up or down.
	float y[UNITS_ROLLS_PER_CALL] = {1.0f, 1.0f, 1.0f, 1.0f};
	float x[UNITS_ROLLS_PER_CALL] = {1.0f, 1.0f, 1.0f, 1.0f};
	bool upright[UNITS_ROLLS_PER_CALL] = {};
	for (int i = 0; i < count; ++i)
	{
		const RollBasis_t &basis = *ppBases[i];
		// The negated comparison also catches NaN, which then yields a roll of 0.
		upright[i] = !(std::sqrt(basis.forwardX * basis.forwardX + basis.forwardY * basis.forwardY) > 0.001f);
		y[i] = basis.leftZ;
		x[i] = basis.upZ;
	}
	float radians[UNITS_ROLLS_PER_CALL];
	// leftZ = 1 with upZ = 0 gives a quarter turn, so 90 degrees.
	Atan2Four(y, x, radians);
	for (int i = 0; i < count; ++i)
		pRolls[i] = upright[i] ? 0.0f : radians[i] * RAD2DEG_F;
}

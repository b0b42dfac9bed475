/*
 * Derives linear and angular motion from bone matrices. One function compares two matrices over a
 * time step; the other reads a single matrix's origin and rotation as the motion and turns both by
 * given angles, with no time scaling.
 */
#include "game_shared/studio/studiobonevelocities.h"

#include "ostrum1/mathlib/frameangles.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

void Studio_BoneVelocities(const Matrix3x4 &previous, const Matrix3x4 &current, float flTimeStep, Vector &linear,
						   Vector &angular)
{
	// A step of 0.1 gives a scale of 10, so 2 units moved become 20 units per second and 9 degrees
	// turned become 90.
	const float flScale = flTimeStep > 0.0f ? 1.0f / flTimeStep : 1.0f;
	Vector previousOrigin, currentOrigin;
	GetMatrixColumn(previous, 3, previousOrigin);
	GetMatrixColumn(current, 3, currentOrigin);
	linear = (currentOrigin - previousOrigin) * flScale;

	QAngle previousAngles, currentAngles;
	Matrix3x4ToAngles(previous, previousAngles);
	Matrix3x4ToAngles(current, currentAngles);
	Vector axis;
	float flDegrees = 0.0f;
	RotationDeltaAxisAngle(previousAngles, currentAngles, axis, flDegrees);
	angular = axis * (flDegrees * flScale);
}

void Studio_RotateBoneDerivatives(const Matrix3x4 &bone, const QAngle &angles, Vector &linear, Vector &angular)
{
	Quaternion q;
	Vector origin;
	Matrix3x4ToQuaternionOrigin(bone, q, origin);
	Vector axis;
	float flDegrees = 0.0f;
	QuaternionToAxisAngle(q, axis, flDegrees);
	Matrix3x4 rotation;
	AnglesToMatrix3x4(angles, rotation);
	RotateVector(origin, rotation, linear);
	RotateVector(axis * flDegrees, rotation, angular);
}

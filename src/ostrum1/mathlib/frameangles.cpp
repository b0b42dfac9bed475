/*
 * Carries orientations between frames by turning angles into matrices, multiplying, and reading
 * angles back. Only rotation matters: a frame's position does not reach the angles. The axis and
 * angle form works through quaternions instead.
 */
#include "ostrum1/mathlib/frameangles.h"

#include "ostrum1/mathlib/quaternionconversion.h"

void LocalToWorldAngles(QAngle &out, const QAngle &local, const Matrix3x4 &frame)
{
	Matrix3x4 localMatrix, world;
	AnglesToMatrix3x4(local, localMatrix);
	// The local rotation applies first, then the frame's.
	ConcatMatrices3x4(frame, localMatrix, world);
	Matrix3x4ToAngles(world, out);
}

void WorldToLocalAngles(QAngle &out, const QAngle &world, const Matrix3x4 &frame)
{
	Matrix3x4 inverse, worldMatrix, local;
	InvertMatrix3x4(frame, inverse);
	AnglesToMatrix3x4(world, worldMatrix);
	// Undoing the frame on the left reverses LocalToWorldAngles.
	ConcatMatrices3x4(inverse, worldMatrix, local);
	Matrix3x4ToAngles(local, out);
}

void RotationDeltaAngles(const QAngle &src, const QAngle &dest, QAngle *pOut)
{
	Matrix3x4 srcMatrix, srcInverse, destMatrix, delta;
	AnglesToMatrix3x4(src, srcMatrix);
	InvertMatrix3x4(srcMatrix, srcInverse);
	AnglesToMatrix3x4(dest, destMatrix);
	// Solves delta * src = dest, so the delta acts after src, in the outer frame.
	ConcatMatrices3x4(destMatrix, srcInverse, delta);
	QAngle angles;
	Matrix3x4ToAngles(delta, angles);
	if (pOut)
		*pOut = angles;
}

void RotationDeltaAxisAngle(const QAngle &src, const QAngle &dest, Vector &axis, float &degrees)
{
	Quaternion srcQuat, destQuat, inverse, delta;
	RadianAnglesToQuaternion(RadianAngles(src), srcQuat);
	RadianAnglesToQuaternion(RadianAngles(dest), destQuat);
	QuaternionScale(srcQuat, -1.0f, inverse);
	QuaternionMultiply(inverse, destQuat, delta);
	// The axis and angle are read from a unit quaternion.
	QuaternionNormalize(delta);
	QuaternionToAxisAngle(delta, axis, degrees);
}

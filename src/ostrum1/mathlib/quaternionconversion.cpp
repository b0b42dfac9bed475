/*
 * Converts rotations between quaternions, Euler angles, matrices, axis and angle, and basis
 * vectors. Direct formulas cover radian angles to quaternion, quaternion to matrix, and the axis
 * and angle pair; the rest chain through them. Angles are therefore read from a quaternion by way
 * of a matrix, and a matrix or basis becomes a quaternion by way of its angles.
 */
#include "ostrum1/mathlib/quaternionconversion.h"

#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <algorithm>
#include <cmath>

void RadianAnglesToQuaternion(const RadianAngles &angles, Quaternion &out)
{
	float sr, cr, sp, cp, sy, cy;
	SinCos(angles.x * 0.5f, sr, cr);
	SinCos(angles.y * 0.5f, sp, cp);
	SinCos(angles.z * 0.5f, sy, cy);

	// The half-angle product of yaw, pitch and roll, with roll applied first. A yaw of 90 degrees
	// alone gives (0, 0, 0.7071, 0.7071).
	out.x = sr * cp * cy - cr * sp * sy;
	out.y = cr * sp * cy + sr * cp * sy;
	out.z = cr * cp * sy - sr * sp * cy;
	out.w = cr * cp * cy + sr * sp * sy;
}

void AnglesToQuaternion(const QAngle &angles, Quaternion &out)
{
	RadianAnglesToQuaternion(RadianAngles(angles), out);
}

void QuaternionToAngles(const Quaternion &q, QAngle &angles)
{
	Matrix3x4 rotation;
	// QuaternionToMatrix3x4 writes only the rotation, so this gives the translation column defined
	// values.
	SetIdentityMatrix3x4(rotation);
	QuaternionToMatrix3x4(q, rotation);
	Matrix3x4ToAngles(rotation, angles);
}

void QuaternionToRadianAngles(const Quaternion &q, RadianAngles &angles)
{
	QAngle degrees;
	QuaternionToAngles(q, degrees);
	angles = RadianAngles(degrees);
}

void QuaternionToMatrix3x4(const Quaternion &q, Matrix3x4 &out)
{
	// The diagonal form assumes a unit quaternion; other lengths do not give a pure rotation.
	out[0][0] = 1.0f - 2.0f * q.y * q.y - 2.0f * q.z * q.z;
	out[1][0] = 2.0f * q.x * q.y + 2.0f * q.w * q.z;
	out[2][0] = 2.0f * q.x * q.z - 2.0f * q.w * q.y;

	out[0][1] = 2.0f * q.x * q.y - 2.0f * q.w * q.z;
	out[1][1] = 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z;
	out[2][1] = 2.0f * q.y * q.z + 2.0f * q.w * q.x;

	out[0][2] = 2.0f * q.x * q.z + 2.0f * q.w * q.y;
	out[1][2] = 2.0f * q.y * q.z - 2.0f * q.w * q.x;
	out[2][2] = 1.0f - 2.0f * q.x * q.x - 2.0f * q.y * q.y;
}

void QuaternionOriginToMatrix3x4(const Quaternion &q, const Vector &origin, Matrix3x4 &out)
{
	QuaternionToMatrix3x4(q, out);
	SetMatrixColumn(origin, 3, out);
}

void Matrix3x4ToQuaternionOrigin(const Matrix3x4 &m, Quaternion &q, Vector &origin)
{
	RadianAngles angles;
	Matrix3x4ToRadianAnglesOrigin(m, angles, origin);
	RadianAnglesToQuaternion(angles, q);
}

void QuaternionToAxisAngle(const Quaternion &q, Vector &axis, float &degrees)
{
	// A normalised quaternion's w can round just past 1; acos would give NaN there.
	degrees = std::acos(std::clamp(q.w, -1.0f, 1.0f)) * 2.0f * RAD2DEG_F;
	// The doubled acos spans 0 to 360, and taking off a full turn keeps the same rotation about
	// the same axis: w = -0.7071 gives 270, then -90.
	if (degrees > 180.0f)
		degrees -= 360.0f;
	axis.Init(q.x, q.y, q.z);
	VectorNormalize(axis);
}

void AxisAngleToQuaternion(const Vector &axis, float degrees, Quaternion &out)
{
	float sine, cosine;
	// The axis must be unit length for a unit result; 180 degrees about (0, 0, 1) gives about (0,
	// 0, 1, 0).
	SinCos(degrees * DEG2RAD_F * 0.5f, sine, cosine);
	out = Quaternion(axis.x * sine, axis.y * sine, axis.z * sine, cosine);
}

void BasisToQuaternion(const Vector &forward, const Vector &right, const Vector &up, Quaternion &out)
{
	Matrix3x4 basis;
	// Forward, left and up form a right-handed basis, so right is negated; otherwise the matrix
	// would be a reflection, which no quaternion can represent.
	Matrix3x4FromAxes(basis, Vector(0, 0, 0), forward, -right, up);
	RadianAngles angles;
	Matrix3x4ToRadianAngles(basis, angles);
	RadianAnglesToQuaternion(angles, out);
}

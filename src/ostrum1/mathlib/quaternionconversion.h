// Conversions between quaternions and the other rotation forms: angles in degrees
// and radians, matrices, axis and angle, and basis vectors.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/radianangles.h"

void RadianAnglesToQuaternion(const RadianAngles &angles, Quaternion &out);
void AnglesToQuaternion(const QAngle &angles, Quaternion &out);
void QuaternionToAngles(const Quaternion &q, QAngle &angles);
void QuaternionToRadianAngles(const Quaternion &q, RadianAngles &angles);

// The rotation part of the matrix; its translation is kept.
void QuaternionToMatrix3x4(const Quaternion &q, Matrix3x4 &out);
void QuaternionOriginToMatrix3x4(const Quaternion &q, const Vector &origin, Matrix3x4 &out);
// Through the matrix's angles, not its elements; column 3 becomes origin.
void Matrix3x4ToQuaternionOrigin(const Matrix3x4 &m, Quaternion &q, Vector &origin);

// The angle in degrees, within (-180, 180]; the axis normalised (zero for the
// identity).
void QuaternionToAxisAngle(const Quaternion &q, Vector &axis, float &degrees);
// The axis is not normalised.
void AxisAngleToQuaternion(const Vector &axis, float degrees, Quaternion &out);

void BasisToQuaternion(const Vector &forward, const Vector &right, const Vector &up, Quaternion &out);

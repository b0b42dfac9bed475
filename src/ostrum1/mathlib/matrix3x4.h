// Matrix3x4: a rigid transform of three rows of four floats. Columns 0, 1 and 2
// are the frame's forward, left and up axes in outer coordinates, column 3 its
// origin; the fourth row (0, 0, 0, 1) is implied. Building, reading, combining and
// inverting these transforms.
#pragma once

#include "ostrum1/mathlib/radianangles.h"
#include "ostrum1/mathlib/vector.h"

class Matrix3x4
{
public:
	Matrix3x4() = default;
	constexpr Matrix3x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
						float m20, float m21, float m22, float m23)
		: m_flMatVal{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}}
	{
	}

	float *operator[](int row) { return m_flMatVal[row]; }
	const float *operator[](int row) const { return m_flMatVal[row]; }
	float *Base() { return &m_flMatVal[0][0]; }
	const float *Base() const { return &m_flMatVal[0][0]; }

	float m_flMatVal[3][4];
};

void SetIdentityMatrix3x4(Matrix3x4 &out);
void CopyMatrix3x4(const Matrix3x4 &in, Matrix3x4 &out);

// Rotation from angles with zero translation, or with the origin as translation.
void AnglesToMatrix3x4(const QAngle &angles, Matrix3x4 &out);
void AnglesOriginToMatrix3x4(const QAngle &angles, const Vector &origin, Matrix3x4 &out);
// The transposed rotation; with an origin the matrix maps outer coordinates into
// the frame.
void AnglesToInverseMatrix3x4(const QAngle &angles, Matrix3x4 &out);
void AnglesOriginToInverseMatrix3x4(const QAngle &angles, const Vector &origin, Matrix3x4 &out);
void RadianAnglesToMatrix3x4(const RadianAngles &angles, Matrix3x4 &out);
void RadianAnglesToInverseMatrix3x4(const RadianAngles &angles, Matrix3x4 &out);
void RadianAnglesOriginToMatrix3x4(const RadianAngles &angles, const Vector &origin, Matrix3x4 &out);

// Columns forward, left and up from one direction; the translation is kept.
void ForwardToMatrix3x4(const Vector &forward, Matrix3x4 &out);
void Matrix3x4FromAxes(Matrix3x4 &out, const Vector &origin, const Vector &forward, const Vector &left,
					   const Vector &up);
// Column n, 0 to 3 (3 is the translation).
void GetMatrixColumn(const Matrix3x4 &m, int n, Vector &out);
void SetMatrixColumn(const Vector &in, int n, Matrix3x4 &m);

// Angles of the rotation part, each in (-180, 180]. Looking straight up or down
// the roll is 0 and the whole turn about z is reported as yaw.
void Matrix3x4ToAngles(const Matrix3x4 &m, QAngle &angles);
void Matrix3x4ToRadianAngles(const Matrix3x4 &m, RadianAngles &angles);
void Matrix3x4ToRadianAnglesOrigin(const Matrix3x4 &m, RadianAngles &angles, Vector &origin);

// out = a * b with the implied fourth rows; out may be a or b.
void ConcatMatrices3x4(const Matrix3x4 &a, const Matrix3x4 &b, Matrix3x4 &out);
// The product of two 3x3 rotations (three rows of three).
void ConcatRotations3x3(const float a[3][3], const float b[3][3], float out[3][3]);
// Inverse of a rigid transform (scale and shear are not handled); out may be in.
void InvertMatrix3x4(const Matrix3x4 &in, Matrix3x4 &out);

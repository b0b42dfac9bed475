/*
 * Builds, reads, combines and inverts rigid transforms. The angle builders share one routine that
 * makes nine rotation elements, which are then written straight or, for an inverse, transposed.
 * Radian angles are turned into degrees first and follow the same path. Reading angles back undoes
 * that construction with arc tangents. The functions that combine or invert work from copies, so
 * their output may be one of their inputs.
 */
#include "ostrum1/mathlib/matrix3x4.h"

#include "ostrum1/mathlib/batchtrig.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
// The nine rotation elements of angles, m[row][column] as the angles' frame.
void AnglesToRotation(const QAngle &angles, float rotation[3][3])
{
	// The result is a turn by z about the x axis, then by x about the y axis, then by y about the
	// z axis. With angles (90, 0, 0) the forward column becomes (0, 0, -1), so a positive x angle
	// looks down.
	const float radians[3] = {angles.x * DEG2RAD_F, angles.y * DEG2RAD_F, angles.z * DEG2RAD_F};
	float sines[3], cosines[3];
	SinCosThree(radians, sines, cosines);
	const float sp = sines[0], cp = cosines[0], sy = sines[1], cy = cosines[1], sr = sines[2], cr = cosines[2];

	rotation[0][0] = cp * cy;
	rotation[1][0] = cp * sy;
	rotation[2][0] = -sp;
	rotation[0][1] = sr * sp * cy - cr * sy;
	rotation[1][1] = sr * sp * sy + cr * cy;
	rotation[2][1] = sr * cp;
	rotation[0][2] = cr * sp * cy + sr * sy;
	rotation[1][2] = cr * sp * sy - sr * cy;
	rotation[2][2] = cr * cp;
}

void WriteRotation(const float rotation[3][3], bool bTransposed, Matrix3x4 &out)
{
	for (int i = 0; i < 3; ++i)
	{
		// A rotation's transpose is its inverse, so one set of elements serves both directions.
		for (int j = 0; j < 3; ++j)
			out[i][j] = bTransposed ? rotation[j][i] : rotation[i][j];
	}
}

void SetTranslation(const Vector &origin, Matrix3x4 &out)
{
	out[0][3] = origin.x;
	out[1][3] = origin.y;
	out[2][3] = origin.z;
}
} // namespace

void SetIdentityMatrix3x4(Matrix3x4 &out)
{
	out = Matrix3x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
}

void CopyMatrix3x4(const Matrix3x4 &in, Matrix3x4 &out)
{
	out = in;
}

void AnglesToMatrix3x4(const QAngle &angles, Matrix3x4 &out)
{
	AnglesOriginToMatrix3x4(angles, Vector(0, 0, 0), out);
}

void AnglesOriginToMatrix3x4(const QAngle &angles, const Vector &origin, Matrix3x4 &out)
{
	float rotation[3][3];
	AnglesToRotation(angles, rotation);
	WriteRotation(rotation, false, out);
	SetTranslation(origin, out);
}

void AnglesToInverseMatrix3x4(const QAngle &angles, Matrix3x4 &out)
{
	float rotation[3][3];
	AnglesToRotation(angles, rotation);
	WriteRotation(rotation, true, out);
	SetTranslation(Vector(0, 0, 0), out);
}

void AnglesOriginToInverseMatrix3x4(const QAngle &angles, const Vector &origin, Matrix3x4 &out)
{
	AnglesToInverseMatrix3x4(angles, out);
	// The inverse of R * p + origin has translation -(transposed R * origin). Only columns 0 to 2
	// are read here, so filling column 3 row by row disturbs nothing.
	for (int i = 0; i < 3; ++i)
		out[i][3] = -(out[i][0] * origin.x + out[i][1] * origin.y + out[i][2] * origin.z);
}

void RadianAnglesToMatrix3x4(const RadianAngles &angles, Matrix3x4 &out)
{
	AnglesToMatrix3x4(angles.ToQAngle(), out);
}

void RadianAnglesToInverseMatrix3x4(const RadianAngles &angles, Matrix3x4 &out)
{
	AnglesToInverseMatrix3x4(angles.ToQAngle(), out);
}

void RadianAnglesOriginToMatrix3x4(const RadianAngles &angles, const Vector &origin, Matrix3x4 &out)
{
	AnglesOriginToMatrix3x4(angles.ToQAngle(), origin, out);
}

void ForwardToMatrix3x4(const Vector &forward, Matrix3x4 &out)
{
	Vector left, up;
	// Here the cross product with the z axis would be zero and give no left axis, so +y is taken.
	// Forward (0, 0, 1) then gets up (-1, 0, 0), which is forward cross left.
	if (forward.x == 0.0f && forward.y == 0.0f)
	{
		left.Init(0.0f, 1.0f, 0.0f);
		up.Init(-forward.z, 0.0f, 0.0f);
	}
	else
	{
		CrossProduct(Vector(0.0f, 0.0f, 1.0f), forward, left);
		VectorNormalize(left);
		CrossProduct(forward, left, up);
		// Left and up become unit length even when forward is not, but forward itself is stored as
		// given; pass a unit vector to get a rotation.
		VectorNormalize(up);
	}
	SetMatrixColumn(forward, 0, out);
	SetMatrixColumn(left, 1, out);
	SetMatrixColumn(up, 2, out);
}

void Matrix3x4FromAxes(Matrix3x4 &out, const Vector &origin, const Vector &forward, const Vector &left,
					   const Vector &up)
{
	SetMatrixColumn(forward, 0, out);
	SetMatrixColumn(left, 1, out);
	SetMatrixColumn(up, 2, out);
	SetMatrixColumn(origin, 3, out);
}

void GetMatrixColumn(const Matrix3x4 &m, int n, Vector &out)
{
	out.Init(m[0][n], m[1][n], m[2][n]);
}

void SetMatrixColumn(const Vector &in, int n, Matrix3x4 &m)
{
	m[0][n] = in.x;
	m[1][n] = in.y;
	m[2][n] = in.z;
}

void Matrix3x4ToAngles(const Matrix3x4 &m, QAngle &angles)
{
	const float xyDist = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0]);
	// The forward axis straight up or down leaves no roll: the yaw comes from
	// the right axis then. The fourth pair only fills the call.
	const bool bLevel = xyDist > 0.001f;
	// For a rotation built from angles, the first pair is the sine and cosine of the x angle, and
	// the common cosine factor cancels out of the other two. In the vertical case that factor is
	// near zero, so the yaw is read from the left column as if the roll were 0.
	const float y[4] = {-m[2][0], bLevel ? m[1][0] : -m[0][1], m[2][1], 1.0f};
	const float x[4] = {xyDist, bLevel ? m[0][0] : m[1][1], m[2][2], 1.0f};
	float radians[4];
	Atan2Four(y, x, radians);
	angles.x = radians[0] * RAD2DEG_F;
	angles.y = radians[1] * RAD2DEG_F;
	angles.z = bLevel ? radians[2] * RAD2DEG_F : 0.0f;
}

void Matrix3x4ToRadianAngles(const Matrix3x4 &m, RadianAngles &angles)
{
	QAngle degrees;
	Matrix3x4ToAngles(m, degrees);
	angles = RadianAngles(degrees);
}

void Matrix3x4ToRadianAnglesOrigin(const Matrix3x4 &m, RadianAngles &angles, Vector &origin)
{
	Matrix3x4ToRadianAngles(m, angles);
	GetMatrixColumn(m, 3, origin);
}

void ConcatMatrices3x4(const Matrix3x4 &a, const Matrix3x4 &b, Matrix3x4 &out)
{
	// Copies, because out may be a or b and its rows are written while both are still being read.
	const Matrix3x4 left = a;
	const Matrix3x4 right = b;
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 4; ++j)
			out[i][j] = left[i][0] * right[0][j] + left[i][1] * right[1][j] + left[i][2] * right[2][j];
		// The implied fourth row of b is (0, 0, 0, 1), so a's translation enters the last column
		// only.
		out[i][3] += left[i][3];
	}
}

void ConcatRotations3x3(const float a[3][3], const float b[3][3], float out[3][3])
{
	// The product is finished before out is touched, so out may be a or b.
	float product[3][3];
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			product[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
	}
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			out[i][j] = product[i][j];
	}
}

void InvertMatrix3x4(const Matrix3x4 &in, Matrix3x4 &out)
{
	const Matrix3x4 source = in;
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			out[i][j] = source[j][i];
	}
	const Vector translation(source[0][3], source[1][3], source[2][3]);
	// Uses the transposed rows just written to out. With no rotation, a translation of (1, 2, 3)
	// becomes (-1, -2, -3).
	for (int i = 0; i < 3; ++i)
		out[i][3] = -(out[i][0] * translation.x + out[i][1] * translation.y + out[i][2] * translation.z);
}

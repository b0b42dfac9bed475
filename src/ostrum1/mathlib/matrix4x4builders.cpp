/*
 * Fills in whole 4x4 matrices that act on column vectors, so in a product the rightmost factor is
 * applied first. The translation and scale builders write their elements directly, while the angle
 * functions hand over to Matrix4x4 and Matrix3x4ToAngles. The rotation between two vectors picks
 * an axis and an angle and passes them to the axis builder, which shares its sine and cosine
 * helper with the rotation about z. Reflection is composed from two translations and a mirror. The
 * point projection and the perspective generally yield a w other than 1, so a transformed point
 * has to be divided by it.
 */
#include "ostrum1/mathlib/matrix4x4builders.h"

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
constexpr double DEG2RAD_D = 0.017453292519943295;

void CosSinDouble(float degrees, float &c, float &s)
{
	// Converting and evaluating in double leaves one rounding to float at the end; at 90 degrees
	// the cosine comes out near 6e-17.
	const double radians = static_cast<double>(degrees) * DEG2RAD_D;
	c = static_cast<float>(std::cos(radians));
	s = static_cast<float>(std::sin(radians));
}

// The coordinate axis along which |v| is smallest; y wins a tie with z.
Vector LeastAxis(const Vector &v)
{
	int axis = 0;
	if (std::fabs(v.y) < std::fabs(v.x))
		axis = 1;
	// Compares strictly with the winner so far, so x wins its ties: (0, 0, 1) gives x and (1, 0,
	// 0) gives y.
	if (std::fabs(v.z) < std::fabs(v[axis]))
		axis = 2;
	Vector unit(0, 0, 0);
	unit[axis] = 1.0f;
	return unit;
}
} // namespace

void SetTranslationMatrix4x4(float x, float y, float z, Matrix4x4 &out)
{
	out = Matrix4x4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
}

void SetTranslationMatrix4x4(const Vector &translation, Matrix4x4 &out)
{
	SetTranslationMatrix4x4(translation.x, translation.y, translation.z, out);
}

void BuildScaleMatrix4x4(float x, float y, float z, Matrix4x4 &out)
{
	out = Matrix4x4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

void BuildScaleMatrix4x4(const Vector &scale, Matrix4x4 &out)
{
	BuildScaleMatrix4x4(scale.x, scale.y, scale.z, out);
}

void AnglesToMatrix4x4(const QAngle &angles, Matrix4x4 &out)
{
	out.SetFromOriginAngles(Vector(0, 0, 0), angles);
}

Matrix4x4 AnglesToMatrix4x4(const QAngle &angles)
{
	Matrix4x4 out;
	AnglesToMatrix4x4(angles, out);
	return out;
}

Matrix4x4 Matrix4x4FromOriginAngles(const Vector &origin, const QAngle &angles)
{
	Matrix4x4 out;
	out.SetFromOriginAngles(origin, angles);
	return out;
}

void Matrix4x4ToAngles(const Matrix4x4 &m, QAngle &angles)
{
	Matrix3x4 rotation;
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 4; ++j)
			rotation[i][j] = m[i][j];
	}
	Matrix3x4ToAngles(rotation, angles);
}

void BuildRotationAboutZ4x4(float degrees, Matrix4x4 &out)
{
	float c, s;
	CosSinDouble(degrees, c, s);
	out = Matrix4x4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void BuildRotationAboutAxis4x4(const Vector &axis, float degrees, Matrix4x4 &out)
{
	float c, s;
	CosSinDouble(degrees, c, s);
	const float x = axis.x, y = axis.y, z = axis.z;
	const float k = 1.0f - c;

	// This is c * I + (1 - c) * a * aT plus s times the cross-product matrix of a; the diagonal
	// form equals c + (1 - c) * x * x. For the axis (0, 0, 1) it reduces to the matrix of
	// BuildRotationAboutZ4x4.
	out[0][0] = x * x + (1.0f - x * x) * c;
	out[0][1] = k * x * y - s * z;
	out[0][2] = k * x * z + s * y;
	out[1][0] = k * x * y + s * z;
	out[1][1] = y * y + (1.0f - y * y) * c;
	out[1][2] = k * y * z - s * x;
	out[2][0] = k * x * z - s * y;
	out[2][1] = k * y * z + s * x;
	out[2][2] = z * z + (1.0f - z * z) * c;

	out[0][3] = out[1][3] = out[2][3] = 0.0f;
	out[3][0] = out[3][1] = out[3][2] = 0.0f;
	out[3][3] = 1.0f;
}

void BuildRotationAboutAxis4x4SecondEntry(const Vector &axis, float degrees, Matrix4x4 &out)
{
	BuildRotationAboutAxis4x4(axis, degrees, out);
}

void BuildRotationBetweenVectors(const Vector &from, const Vector &to, Matrix4x4 &out)
{
	const float cosine = DotProduct(from, to);
	// Within about 2.6 degrees the vectors count as equal, since their cross product is too short
	// for a dependable axis. Leaving here also keeps a dot product rounded past 1 away from acos.
	if (cosine - 1.0f > -0.001f)
	{
		out.SetIdentity();
		return;
	}

	Vector axis;
	float degrees;
	if (cosine + 1.0f < 0.001f)
	{
		// Opposite directions: turn half way round any axis perpendicular to to.
		const Vector least = LeastAxis(to);
		// Subtracting the part along to leaves a perpendicular, provided to is unit length.
		// Starting from the least axis keeps the remainder at least about 0.8 long, so it
		// normalises well.
		axis = least - to * DotProduct(least, to);
		degrees = 180.0f;
	}
	else
	{
		CrossProduct(from, to, axis);
		degrees = std::acos(cosine) * RAD2DEG_F;
	}
	VectorNormalize(axis);
	BuildRotationAboutAxis4x4(axis, degrees, out);
}

void BuildReflectionMatrix4x4(const PlaneEquation &plane, Matrix4x4 &out)
{
	const Vector n = plane.m_vecNormal;
	const Vector offset = n * plane.m_flDist;

	Matrix4x4 toPlane, mirror, fromPlane;
	SetTranslationMatrix4x4(offset, toPlane);
	SetTranslationMatrix4x4(-offset, fromPlane);
	mirror.SetIdentity();
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			mirror[i][j] -= 2.0f * n[i] * n[j];
	}
	// Read from the right: shift the plane to the origin, mirror, shift back. With normal (0, 0,
	// 1) and distance 5, z = 7 becomes 2, then -2, then 3. The normal must be unit length for
	// offset to lie on the plane.
	out = toPlane * mirror * fromPlane;
}

void BuildPointProjectionOntoPlane(const Vector &point, const PlaneEquation &plane, Matrix4x4 &out)
{
	const float homogeneousPlane[4] = {plane.m_vecNormal.x, plane.m_vecNormal.y, plane.m_vecNormal.z, -plane.m_flDist};
	const float homogeneousPoint[4] = {point.x, point.y, point.z, 1.0f};
	// The matrix sends X to k * X - (plane . X) * point, which always satisfies the plane
	// equation. For the plane z = 0 and the point (0, 0, 10), k is 10 and (1, 0, 5) gives (10, 0,
	// 0) with w = 5, that is (2, 0, 0).
	const float k = DotProduct(plane.m_vecNormal, point) - plane.m_flDist;
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
			out[i][j] = (i == j ? k : 0.0f) - homogeneousPoint[i] * homogeneousPlane[j];
	}
}

void BuildPerspectiveToTexture(float fovX, float fovY, float zNear, float zFar, Matrix4x4 &out)
{
	constexpr double HALF_DEG2RAD_D = 0.008726646259971648;
	const float scaleX = static_cast<float>(1.0 / std::tan(static_cast<double>(fovX) * HALF_DEG2RAD_D));
	const float scaleY = static_cast<float>(1.0 / std::tan(static_cast<double>(fovY) * HALF_DEG2RAD_D));
	// After division by w = z, depth is depthScale + depthOffset / z: 0 at zNear and 1 at zFar.
	// The two distances must differ.
	const float depthScale = zFar / (zFar - zNear);
	const float depthOffset = -zNear * zFar / (zFar - zNear);

	// The perspective P, then rows 0 and 1 become 0.5 * (row 3 - row).
	Matrix4x4 perspective(scaleX, 0, 0, 0, 0, scaleY, 0, 0, 0, 0, depthScale, depthOffset, 0, 0, 1, 0);
	// Dividing by w gives u = 0.5 * (1 - scaleX * x / z), so both coordinates run against x and y:
	// at 90 degrees x = z lands on 0 and x = -z on 1.
	for (int row = 0; row < 2; ++row)
	{
		for (int j = 0; j < 4; ++j)
			perspective[row][j] = 0.5f * (perspective[3][j] - perspective[row][j]);
	}
	out = perspective;
}

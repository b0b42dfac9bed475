// Matrix4x4: sixteen floats, four rows of four, acting on column vectors
// (out = M * v). For an affine transform the upper 3x3 holds the forward, left and
// up axes as columns, m[0..2][3] the translation and the bottom row (0, 0, 0, 1).
// Products, transposes, vector and plane transforms and the inverses.
#pragma once

#include "ostrum1/mathlib/planes.h"
#include "ostrum1/mathlib/vector.h"
#include "ostrum1/mathlib/vector4d.h"

class Matrix4x4
{
public:
	Matrix4x4() = default;
	constexpr Matrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
						float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
		: m_flMatVal{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
	{
	}

	float *operator[](int row) { return m_flMatVal[row]; }
	const float *operator[](int row) const { return m_flMatVal[row]; }
	float *Base() { return &m_flMatVal[0][0]; }
	const float *Base() const { return &m_flMatVal[0][0]; }

	void SetIdentity();
	Matrix4x4 operator*(const Matrix4x4 &b) const;
	// A copy with the upper 3x3 transposed; translation column and bottom row kept.
	Matrix4x4 Transpose3x3() const;

	// Columns 0, 1 and 2 (rows 0 to 2).
	void GetBasisVectors(Vector &forward, Vector &left, Vector &up) const;
	void SetBasisVectors(const Vector &forward, const Vector &left, const Vector &up);
	void SetForward(const Vector &forward);
	void SetLeft(const Vector &left);
	void SetUp(const Vector &up);
	// Column 3 (rows 0 to 2).
	void GetTranslation(Vector &out) const;
	void SetTranslation(const Vector &translation);

	// Lengths of columns 0, 1 and 2.
	void GetScale(Vector &out) const;
	// A copy with columns 0, 1 and 2 multiplied by x, y and z; m[3][3] becomes 1.
	Matrix4x4 ScaleColumns(const Vector &scale) const;
	// A copy with columns 0, 1 and 2 normalised, the translation kept and the bottom
	// row (0, 0, 0, 1).
	Matrix4x4 NormalizedBasis() const;
	// Rows 0 to 2 of the upper 3x3 unit length and pairwise orthogonal, within 0.01.
	bool IsRotationMatrix() const;

	bool InvertGeneral(Matrix4x4 &out) const;
	void InvertRigid(Matrix4x4 &out) const;
	Matrix4x4 InvertRigid() const;
	PlaneEquation TransformPlane(const PlaneEquation &in) const;

	// The rotation of the angles with origin as translation.
	void SetFromOriginAngles(const Vector &origin, const QAngle &angles);

	float m_flMatVal[4][4];
};

void SetIdentityMatrix4x4(Matrix4x4 &out);
// Nothing happens when in and out are the same object.
void CopyMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out);
// out = a * b; out may be a or b.
void MultiplyMatrix4x4(const Matrix4x4 &a, const Matrix4x4 &b, Matrix4x4 &out);
// In place allowed.
void TransposeMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out);
// Column n, rows 0 to 2.
void SetMatrix4x4Column(Matrix4x4 &m, int n, const Vector &in);

// M * in and M^T * in; in and out may be the same.
void Matrix4x4TransformVector4(const Matrix4x4 &m, const Vector4D &in, Vector4D &out);
void Matrix4x4TransformVector4Transposed(const Matrix4x4 &m, const Vector4D &in, Vector4D &out);
// M * (x, y, z, 1).
void Matrix4x4TransformPosition4(const Matrix4x4 &m, const Vector &point, Vector4D &out);
// The upper 3x3 (or its transpose) times in; in and out may be the same.
void Matrix4x4RotateVector(const Matrix4x4 &m, const Vector &in, Vector &out);
void Matrix4x4RotateVectorTransposed(const Matrix4x4 &m, const Vector &in, Vector &out);
// (M * (x, y, z, 1)).xyz divided by its w; the zero vector when w is exactly 0.
// In and out may be the same.
void Matrix4x4TransformPointProjective(const Matrix4x4 &m, const Vector &point, Vector &out);
// (upper 3x3 * in) divided by the bottom row's first three elements dotted with in;
// the zero vector when that is exactly 0.
void Matrix4x4RotateVectorProjective(const Matrix4x4 &m, const Vector &in, Vector &out);
void Matrix4x4TransformPlane(const Matrix4x4 &m, const PlaneEquation &in, PlaneEquation &out);

// Gauss-Jordan elimination with partial pivoting; false, with out untouched, when
// no remaining pivot exceeds 0.001 in magnitude.
bool InvertMatrix4x4General(const Matrix4x4 &in, Matrix4x4 &out);
// Inverse of a rotation plus translation.
void InvertRigidMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out);
// The general inverse, transposed; false, with out untouched, when there is none.
bool InvertTransposeMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out);

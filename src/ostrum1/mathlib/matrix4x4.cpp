/*
 * Implements the 4x4 matrix, whose members mostly pass their work to the free functions below.
 * Vectors are columns multiplied from the right, with the axes in columns 0 to 2 and the
 * translation in column 3. There are two inverses: a general one by elimination, which can fail,
 * and a rigid one that transposes the rotation and cannot report failure. Products and vector
 * transforms copy their inputs first, so the output may be an input.
 */
#include "ostrum1/mathlib/matrix4x4.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The fourth row's element is dropped.
Vector Column(const Matrix4x4 &m, int n)
{
	return Vector(m[0][n], m[1][n], m[2][n]);
}

// Row i of the upper 3x3.
Vector Row3(const Matrix4x4 &m, int i)
{
	return Vector(m[i][0], m[i][1], m[i][2]);
}
} // namespace

void Matrix4x4::SetIdentity()
{
	*this = Matrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4 &b) const
{
	Matrix4x4 out;
	MultiplyMatrix4x4(*this, b, out);
	return out;
}

Matrix4x4 Matrix4x4::Transpose3x3() const
{
	// The copy carries over the translation and the fourth row, which the loop leaves alone.
	Matrix4x4 out = *this;
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			out[i][j] = m_flMatVal[j][i];
	}
	return out;
}

void Matrix4x4::GetBasisVectors(Vector &forward, Vector &left, Vector &up) const
{
	forward = Column(*this, 0);
	left = Column(*this, 1);
	up = Column(*this, 2);
}

void Matrix4x4::SetBasisVectors(const Vector &forward, const Vector &left, const Vector &up)
{
	SetForward(forward);
	SetLeft(left);
	SetUp(up);
}

void Matrix4x4::SetForward(const Vector &forward)
{
	SetMatrix4x4Column(*this, 0, forward);
}

void Matrix4x4::SetLeft(const Vector &left)
{
	SetMatrix4x4Column(*this, 1, left);
}

void Matrix4x4::SetUp(const Vector &up)
{
	SetMatrix4x4Column(*this, 2, up);
}

void Matrix4x4::GetTranslation(Vector &out) const
{
	out = Column(*this, 3);
}

void Matrix4x4::SetTranslation(const Vector &translation)
{
	SetMatrix4x4Column(*this, 3, translation);
}

void Matrix4x4::GetScale(Vector &out) const
{
	// Each scale is a column's length, so a mirrored axis still reads as positive. The root goes
	// through the routine table and may be an estimate when 3DNow! forms are selected.
	for (int j = 0; j < 3; ++j)
		out[j] = FastSqrt(Column(*this, j).LengthSqr());
}

Matrix4x4 Matrix4x4::ScaleColumns(const Vector &scale) const
{
	Matrix4x4 out = *this;
	// The fourth row is scaled too, but the translation column is not.
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 3; ++j)
			out[i][j] *= scale[j];
	}
	out[3][3] = 1.0f;
	return out;
}

Matrix4x4 Matrix4x4::NormalizedBasis() const
{
	Matrix4x4 out = *this;
	for (int j = 0; j < 3; ++j)
	{
		// A zero axis stays zero. The translation comes through unchanged with the copy.
		Vector axis = Column(*this, j);
		VectorNormalize(axis);
		SetMatrix4x4Column(out, j, axis);
	}
	out[3][0] = out[3][1] = out[3][2] = 0.0f;
	out[3][3] = 1.0f;
	return out;
}

bool Matrix4x4::IsRotationMatrix() const
{
	for (int i = 0; i < 3; ++i)
	{
		// A row of length 1.005 passes and one of length 1.02 does not. The inner loop starts at i
		// + 1 so that each pair of rows is tested once for a right angle.
		if (std::fabs(1.0f - Row3(*this, i).Length()) >= 0.01f)
			return false;
		for (int j = i + 1; j < 3; ++j)
		{
			if (std::fabs(DotProduct(Row3(*this, i), Row3(*this, j))) >= 0.01f)
				return false;
		}
	}
	return true;
}

bool Matrix4x4::InvertGeneral(Matrix4x4 &out) const
{
	return InvertMatrix4x4General(*this, out);
}

void Matrix4x4::InvertRigid(Matrix4x4 &out) const
{
	InvertRigidMatrix4x4(*this, out);
}

Matrix4x4 Matrix4x4::InvertRigid() const
{
	Matrix4x4 out;
	InvertRigidMatrix4x4(*this, out);
	return out;
}

PlaneEquation Matrix4x4::TransformPlane(const PlaneEquation &in) const
{
	PlaneEquation out;
	Matrix4x4TransformPlane(*this, in, out);
	return out;
}

void Matrix4x4::SetFromOriginAngles(const Vector &origin, const QAngle &angles)
{
	Matrix3x4 rotation;
	AnglesOriginToMatrix3x4(angles, origin, rotation);
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 4; ++j)
			m_flMatVal[i][j] = rotation[i][j];
	}
	// The 3x4 form only implies this row, so it has to be written out here.
	m_flMatVal[3][0] = m_flMatVal[3][1] = m_flMatVal[3][2] = 0.0f;
	m_flMatVal[3][3] = 1.0f;
}

void SetIdentityMatrix4x4(Matrix4x4 &out)
{
	out.SetIdentity();
}

void CopyMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out)
{
	if (&in != &out)
		out = in;
}

void MultiplyMatrix4x4(const Matrix4x4 &a, const Matrix4x4 &b, Matrix4x4 &out)
{
	// Copies, because out may be a or b.
	const Matrix4x4 left = a;
	const Matrix4x4 right = b;
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
			out[i][j] = left[i][0] * right[0][j] + left[i][1] * right[1][j] + left[i][2] * right[2][j] + left[i][3] * right[3][j];
	}
}

void TransposeMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out)
{
	if (&in == &out)
	{
		for (int i = 0; i < 4; ++i)
		{
			// Only elements above the diagonal are visited; going over the whole matrix would swap
			// each pair twice and undo the transpose.
			for (int j = i + 1; j < 4; ++j)
				std::swap(out[i][j], out[j][i]);
		}
		return;
	}
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
			out[i][j] = in[j][i];
	}
}

void SetMatrix4x4Column(Matrix4x4 &m, int n, const Vector &in)
{
	m[0][n] = in.x;
	m[1][n] = in.y;
	m[2][n] = in.z;
}

void Matrix4x4TransformVector4(const Matrix4x4 &m, const Vector4D &in, Vector4D &out)
{
	const Vector4D v = in;
	for (int i = 0; i < 4; ++i)
		out[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
}

void Matrix4x4TransformVector4Transposed(const Matrix4x4 &m, const Vector4D &in, Vector4D &out)
{
	const Vector4D v = in;
	for (int i = 0; i < 4; ++i)
		out[i] = m[0][i] * v.x + m[1][i] * v.y + m[2][i] * v.z + m[3][i] * v.w;
}

void Matrix4x4TransformPosition4(const Matrix4x4 &m, const Vector &point, Vector4D &out)
{
	// A w of 1 lets the translation column take part in full.
	Matrix4x4TransformVector4(m, Vector4D(point.x, point.y, point.z, 1.0f), out);
}

void Matrix4x4RotateVector(const Matrix4x4 &m, const Vector &in, Vector &out)
{
	const Vector v = in;
	// Column 3 is left out, so directions turn and scale but do not move.
	for (int i = 0; i < 3; ++i)
		out[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z;
}

void Matrix4x4RotateVectorTransposed(const Matrix4x4 &m, const Vector &in, Vector &out)
{
	const Vector v = in;
	for (int i = 0; i < 3; ++i)
		out[i] = m[0][i] * v.x + m[1][i] * v.y + m[2][i] * v.z;
}

void Matrix4x4TransformPointProjective(const Matrix4x4 &m, const Vector &point, Vector &out)
{
	Vector4D projected;
	Matrix4x4TransformPosition4(m, point, projected);
	// A point with w of exactly 0 has no finite image and gives the zero vector. Otherwise (4, 6,
	// 8) with w = 2 becomes (2, 3, 4).
	if (projected.w == 0.0f)
	{
		out.Init(0.0f, 0.0f, 0.0f);
		return;
	}
	const float invW = 1.0f / projected.w;
	out.Init(projected.x * invW, projected.y * invW, projected.z * invW);
}

void Matrix4x4RotateVectorProjective(const Matrix4x4 &m, const Vector &in, Vector &out)
{
	// Like the rotation, this w leaves out the fourth column, so m[3][3] plays no part.
	const float w = m[3][0] * in.x + m[3][1] * in.y + m[3][2] * in.z;
	if (w == 0.0f)
	{
		out.Init(0.0f, 0.0f, 0.0f);
		return;
	}
	Vector rotated;
	Matrix4x4RotateVector(m, in, rotated);
	const float invW = 1.0f / w;
	out = rotated * invW;
}

void Matrix4x4TransformPlane(const Matrix4x4 &m, const PlaneEquation &in, PlaneEquation &out)
{
	Vector normal;
	Matrix4x4RotateVector(m, in.m_vecNormal, normal);
	// Needs a unit input normal and at most a uniform scale, whose square is then the new normal's
	// squared length. Under a scale of 2 the plane x = 5 gets normal (2, 0, 0) and distance 4 * 5
	// = 20, which is x = 10.
	out.m_flDist = normal.LengthSqr() * in.m_flDist + DotProduct(normal, Column(m, 3));
	out.m_vecNormal = normal;
}

bool InvertMatrix4x4General(const Matrix4x4 &in, Matrix4x4 &out)
{
	// Each row is the input row followed by the matching identity row.
	float rows[4][8];
	// Rows are exchanged by swapping indices here, not by moving their eight floats.
	int order[4] = {0, 1, 2, 3};
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
		{
			rows[i][j] = in[i][j];
			rows[i][j + 4] = (i == j) ? 1.0f : 0.0f;
		}
	}

	for (int column = 0; column < 4; ++column)
	{
		int best = -1;
		// A pivot must exceed this magnitude, or the matrix counts as singular and out is left
		// untouched. The limit is absolute: a diagonal matrix of 0.0005 is refused although it has
		// an inverse. Taking the largest candidate keeps rounding errors small.
		float largest = 0.001f;
		for (int candidate = column; candidate < 4; ++candidate)
		{
			const float magnitude = std::fabs(rows[order[candidate]][column]);
			if (magnitude > largest)
			{
				largest = magnitude;
				best = candidate;
			}
		}
		if (best < 0)
			return false;
		std::swap(order[column], order[best]);

		float *pivotRow = rows[order[column]];
		const float scale = 1.0f / pivotRow[column];
		for (int j = 0; j < 8; ++j)
			pivotRow[j] *= scale;
		// Written exactly, since the scaling may round to something near 1; the eliminated
		// elements below are set to 0 for the same reason.
		pivotRow[column] = 1.0f;

		for (int other = 0; other < 4; ++other)
		{
			// Rows above and below the pivot are both cleared, so no back substitution is needed
			// afterwards.
			if (other == column)
				continue;
			float *row = rows[order[other]];
			const float factor = row[column];
			for (int j = 0; j < 8; ++j)
				row[j] -= factor * pivotRow[j];
			row[column] = 0.0f;
		}
	}

	// The left half is now the identity in index order, so the right half read through the same
	// order is the inverse. The input is no longer needed, so out may be in.
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
			out[i][j] = rows[order[i]][j + 4];
	}
	return true;
}

void InvertRigidMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out)
{
	const Matrix4x4 source = in;
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			out[i][j] = source[j][i];
	}
	const Vector translation = Column(source, 3);
	// Reads the transposed rows already stored in out, so this must follow the loop above.
	for (int i = 0; i < 3; ++i)
		out[i][3] = -DotProduct(Row3(out, i), translation);
	out[3][0] = out[3][1] = out[3][2] = 0.0f;
	out[3][3] = 1.0f;
}

bool InvertTransposeMatrix4x4(const Matrix4x4 &in, Matrix4x4 &out)
{
	// The local result keeps out unchanged when the inversion fails.
	Matrix4x4 inverse;
	if (!InvertMatrix4x4General(in, inverse))
		return false;
	TransposeMatrix4x4(inverse, out);
	return true;
}

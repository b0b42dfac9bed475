/*
 * Keeps one stack of matrices per matrix kind and builds the matrices that are loaded or
 * multiplied onto them. Push, Pop, Load and Multiply act on the selected stack, while LoadViewsOwn
 * names its stack and leaves the selection alone. Each entry pairs a matrix with a view key, and
 * changing the top through Load or Multiply drops that key. The free functions share no state with
 * the stacks; they return the identity when their input gives no usable matrix, except
 * InvertMatrix, which reports failure.
 */
#include "engine/services/matrender/matrixstacks.h"

#include "ostrum0/dbg.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
Matrix4x4 StackIdentity()
{
	Matrix4x4 identity;
	identity.SetIdentity();
	return identity;
}
} // namespace

CMatrixStacks::CMatrixStacks()
{
	// Each stack starts with one identity entry and Pop leaves the last one in place, so back() is
	// valid in every method without a check for an empty stack.
	for (std::vector<Entry> &stack : m_Stacks)
		stack.push_back(Entry{StackIdentity(), NO_VIEW});
}

void CMatrixStacks::Push()
{
	std::vector<Entry> &stack = m_Stacks[m_eSelected];
	if (stack.size() >= MAX_DEPTH)
	{
		Warning("Matrix stack %d is %zu deep; the push is ignored\n", static_cast<int>(m_eSelected), stack.size());
		return;
	}
	// The copy takes the view key along with the matrix, so a push alone leaves TopIsViewsOwn
	// true. After a later Load, Pop brings the marked entry back.
	stack.push_back(stack.back());
}

bool CMatrixStacks::Pop()
{
	std::vector<Entry> &stack = m_Stacks[m_eSelected];
	if (stack.size() <= 1)
		return false;
	stack.pop_back();
	return true;
}

void CMatrixStacks::Load(const Matrix4x4 &matrix)
{
	m_Stacks[m_eSelected].back() = Entry{matrix, NO_VIEW};
}

void CMatrixStacks::Multiply(const Matrix4x4 &matrix)
{
	Entry &top = m_Stacks[m_eSelected].back();
	// The new matrix goes on the right, so it acts on a column vector before what was already
	// there: Multiply(T) and then Multiply(S) scales first and translates second. The key is
	// dropped even when matrix is the identity.
	top = Entry{top.m_Matrix * matrix, NO_VIEW};
}

// nViewKey must differ from NO_VIEW (-1), which marks entries that belong to no view.
void CMatrixStacks::LoadViewsOwn(MatrixStack_t eStack, const Matrix4x4 &matrix, long long nViewKey)
{
	m_Stacks[eStack].back() = Entry{matrix, nViewKey};
}

Matrix4x4 TranslationMatrix(float x, float y, float z)
{
	Matrix4x4 matrix = StackIdentity();
	matrix[0][3] = x;
	matrix[1][3] = y;
	matrix[2][3] = z;
	return matrix;
}

Matrix4x4 RotationMatrix(float flDegrees, float x, float y, float z)
{
	const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
	// Written as a negated comparison so that a NaN length takes this way out too, before the
	// divisions below.
	if (!(length > 0.0))
		return StackIdentity();
	const double ax = x / length, ay = y / length, az = z / length;
	const double radians = flDegrees * std::numbers::pi / 180.0;
	const double c = std::cos(radians), s = std::sin(radians), t = 1.0 - c;
	const auto f = [](double value) { return static_cast<float>(value); };
	// The axis-angle formula, row by row. For 90 degrees about z, c = 0, s = 1 and t = 1, so the
	// first column is (0, 1, 0) and the x axis turns to the y axis.
	return Matrix4x4(f(t * ax * ax + c), f(t * ax * ay - s * az), f(t * ax * az + s * ay), 0.0f,
					 f(t * ax * ay + s * az), f(t * ay * ay + c), f(t * ay * az - s * ax), 0.0f,
					 f(t * ax * az - s * ay), f(t * ay * az + s * ax), f(t * az * az + c), 0.0f, 0.0f, 0.0f, 0.0f,
					 1.0f);
}

Matrix4x4 ScaleMatrix(float x, float y, float z)
{
	Matrix4x4 matrix = StackIdentity();
	matrix[0][0] = x;
	matrix[1][1] = y;
	matrix[2][2] = z;
	return matrix;
}

Matrix4x4 OrthoMatrix(double flLeft, double flTop, double flRight, double flBottom, double flNear, double flFar)
{
	// Height is top minus bottom, so a box with y running down works as well: top 0 and bottom 480
	// give height -480, a y scale of -2/480 and an offset of 1, which takes y 0 to 1 and y 480 to
	// -1.
	const double width = flRight - flLeft, height = flTop - flBottom, depth = flFar - flNear;
	if (width == 0.0 || height == 0.0 || depth == 0.0)
		return StackIdentity();
	Matrix4x4 matrix = StackIdentity();
	matrix[0][0] = static_cast<float>(2.0 / width);
	matrix[1][1] = static_cast<float>(2.0 / height);
	matrix[2][2] = static_cast<float>(-2.0 / depth);
	matrix[0][3] = static_cast<float>(-(flRight + flLeft) / width);
	matrix[1][3] = static_cast<float>(-(flTop + flBottom) / height);
	matrix[2][3] = static_cast<float>(-(flFar + flNear) / depth);
	return matrix;
}

Matrix4x4 PerspectiveMatrix(double flFovY, double flAspect, double flNear, double flFar)
{
	// Dividing by 360 halves the angle and turns it to radians in one step: 90 degrees gives tan
	// 45 = 1 and so a y scale of 1.
	const double tangent = std::tan(flFovY * std::numbers::pi / 360.0);
	if (!(tangent > 0.0) || !(flAspect > 0.0) || flFar == flNear)
		return StackIdentity();
	const double yScale = 1.0 / tangent;
	Matrix4x4 matrix = StackIdentity();
	matrix[0][0] = static_cast<float>(yScale / flAspect);
	matrix[1][1] = static_cast<float>(yScale);
	matrix[2][2] = static_cast<float>(-(flFar + flNear) / (flFar - flNear));
	matrix[2][3] = static_cast<float>(-2.0 * flFar * flNear / (flFar - flNear));
	// Puts -z into w, so the divide by w shrinks what is far away. With near 1 and far 3, z = -1
	// gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
	matrix[3][2] = -1.0f;
	matrix[3][3] = 0.0f;
	return matrix;
}

// The input is copied into rows before anything is written, so in and out may be the same matrix,
// and out is left untouched on failure.
bool InvertMatrix(const Matrix4x4 &in, Matrix4x4 &out)
{
	// Gauss-Jordan on [in | identity] with partial pivoting.
	double rows[4][8];
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
		{
			rows[r][c] = in[r][c];
			rows[r][c + 4] = r == c ? 1.0 : 0.0;
		}
	for (int column = 0; column < 4; ++column)
	{
		int pivot = column;
		for (int r = column + 1; r < 4; ++r)
			if (std::fabs(rows[r][column]) > std::fabs(rows[pivot][column]))
				pivot = r;
		// The limit is absolute, not relative to the matrix: a uniform scale of 1e-13 counts as
		// having no inverse. A NaN pivot fails here as well.
		if (!(std::fabs(rows[pivot][column]) > 1e-12))
			return false;
		std::swap(rows[pivot], rows[column]);
		const double scale = 1.0 / rows[column][column];
		for (double &value : rows[column])
			value *= scale;
		for (int r = 0; r < 4; ++r)
		{
			if (r == column)
				continue;
			// Taken out before the loop, because the subtraction at c == column sets this very
			// element to zero.
			const double factor = rows[r][column];
			for (int c = 0; c < 8; ++c)
				rows[r][c] -= factor * rows[column][c];
		}
	}
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			out[r][c] = static_cast<float>(rows[r][c + 4]);
	return true;
}

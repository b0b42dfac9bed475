// CMatrixStacks: the render context's three matrix stacks (view, projection,
// model) and the selected one. An entry that is a view's own matrix remembers
// which view (by a key the caller gives), so that geometry drawn in that view
// under its own matrices needs no correction.
#pragma once

#include "interfaces/iqmatrendercontext.h"

#include <vector>

class CMatrixStacks
{
public:
	// The deepest a stack grows; further pushes are ignored with a warning.
	static constexpr size_t MAX_DEPTH = 64;

	CMatrixStacks();

	void Select(MatrixStack_t eStack) { m_eSelected = eStack; }
	MatrixStack_t Selected() const { return m_eSelected; }

	void Push();
	// False, changing nothing, when the stack holds its last entry only.
	bool Pop();
	void Load(const Matrix4x4 &matrix);
	// top = top * matrix.
	void Multiply(const Matrix4x4 &matrix);

	const Matrix4x4 &Top(MatrixStack_t eStack) const { return m_Stacks[eStack].back().m_Matrix; }
	bool TopIsViewsOwn(MatrixStack_t eStack, long long nViewKey) const
	{
		return m_Stacks[eStack].back().m_nViewKey == nViewKey;
	}
	// Puts the view's own matrix on top of a stack (a view was opened).
	void LoadViewsOwn(MatrixStack_t eStack, const Matrix4x4 &matrix, long long nViewKey);

private:
	static constexpr long long NO_VIEW = -1;

	struct Entry
	{
		Matrix4x4 m_Matrix;
		// The view whose own matrix it is; NO_VIEW for none.
		long long m_nViewKey = NO_VIEW;
	};

	MatrixStack_t m_eSelected = MATRIX_STACK_MODEL;
	std::vector<Entry> m_Stacks[MATRIX_STACK_COUNT];
};

// The builders of the stack operations, as matrices acting on column vectors.
Matrix4x4 TranslationMatrix(float x, float y, float z);
// Degrees about the axis (normalised here; a zero axis gives identity).
Matrix4x4 RotationMatrix(float flDegrees, float x, float y, float z);
Matrix4x4 ScaleMatrix(float x, float y, float z);
// GL's orthographic box: left and right go to x -1 and 1, bottom and top to y
// -1 and 1, near and far to z -1 and 1. The identity for an empty box.
Matrix4x4 OrthoMatrix(double flLeft, double flTop, double flRight, double flBottom, double flNear, double flFar);
// GL's perspective of a vertical field of view in degrees; the identity when
// the values make none.
Matrix4x4 PerspectiveMatrix(double flFovY, double flAspect, double flNear, double flFar);
// The inverse in double precision; false when the matrix has none.
bool InvertMatrix(const Matrix4x4 &in, Matrix4x4 &out);

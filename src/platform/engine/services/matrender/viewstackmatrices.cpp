/*
 * Builds a recorded view's matrices from its angles, origin and 2-D flag. The projection is worked
 * back from the clip matrix through the inverse of the view matrix, so that the two multiply to
 * that same clip matrix.
 */
#include "engine/services/matrender/viewstackmatrices.h"

#include "engine/render/viewmatrices.h"
#include "engine/services/matrender/matrixstacks.h"
#include "ostrum1/mathlib/angleconversion.h"

Matrix4x4 ViewsOwnViewMatrix(const DrawView_t &view)
{
	Matrix4x4 matrix;
	matrix.SetIdentity();
	if (view.m_b2D)
		return matrix;
	const QAngle angles(view.m_flAngles[0], view.m_flAngles[1], view.m_flAngles[2]);
	Vector forward, right, up;
	AnglesToVectors(angles, &forward, &right, &up);
	const Vector origin(view.m_flOrigin[0], view.m_flOrigin[1], view.m_flOrigin[2]);
	const Vector back = -forward;
	const Vector *rows[3] = {&right, &up, &back};
	for (int row = 0; row < 3; ++row)
	{
		const Vector &axis = *rows[row];
		matrix[row][0] = axis.x;
		matrix[row][1] = axis.y;
		matrix[row][2] = axis.z;
		// Moves the view's origin to zero: with an axis of (0, -1, 0) and an origin of (10, 20, 0)
		// the entry is 20.
		matrix[row][3] = -(axis.x * origin.x + axis.y * origin.y + axis.z * origin.z);
	}
	return matrix;
}

Matrix4x4 ViewsOwnClipMatrix(const DrawView_t &view)
{
	float columns[16];
	ViewProjectionMatrix(view, columns);
	Matrix4x4 matrix;
	// The array runs column by column: element 12 becomes row 0, column 3.
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			matrix[row][column] = columns[column * 4 + row];
	return matrix;
}

Matrix4x4 ViewsOwnProjectionMatrix(const DrawView_t &view)
{
	Matrix4x4 eyeToWorld;
	InvertRigidMatrix4x4(ViewsOwnViewMatrix(view), eyeToWorld);
	return ViewsOwnClipMatrix(view) * eyeToWorld;
}

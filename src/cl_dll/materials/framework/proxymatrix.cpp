/*
 * Builds the matrices row by row, with any translation in the last column, and transposes them
 * when they are stored.
 */
#include "cl_dll/materials/framework/proxymatrix.h"

#include "interfaces/iqmaterialsystem.h"

#include <cmath>
#include <numbers>

Matrix4x4 TextureTranslationMatrix(float x, float y, float z)
{
	return Matrix4x4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
}

Matrix4x4 TextureScaleMatrix(float x, float y, float z)
{
	return Matrix4x4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

Matrix4x4 TextureRotationMatrix(float flDegrees)
{
	// cos and sin take radians: 90 degrees gives c near 0 and s = 1, which turns the point (1, 0)
	// to (0, 1).
	const float flRadians = flDegrees * std::numbers::pi_v<float> / 180.0f;
	const float c = std::cos(flRadians);
	const float s = std::sin(flRadians);
	return Matrix4x4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void StoreMatrix(IQMaterialVar *pVar, const Matrix4x4 &matrix)
{
	float columns[16];
	// Row and column swap places here: the x translation at row 0, column 3 lands in columns[12].
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
			columns[col * 4 + row] = matrix[row][col];
	pVar->SetMatrixValue(columns);
}

// The 4 x 4 texture-coordinate matrices the proxies build (rows of Matrix4x4,
// acting on column vectors), and the store into a matrix variable, which
// keeps its sixteen values column by column.
#pragma once

#include "ostrum1/mathlib/matrix4x4.h"

class IQMaterialVar;

Matrix4x4 TextureTranslationMatrix(float x, float y, float z);
Matrix4x4 TextureScaleMatrix(float x, float y, float z);
// About the z axis, by degrees.
Matrix4x4 TextureRotationMatrix(float flDegrees);
void StoreMatrix(IQMaterialVar *pVar, const Matrix4x4 &matrix);

// Plain vector arithmetic as free functions writing out-parameters, and the
// accumulation of axis-aligned bounds.
#pragma once

#include "ostrum1/mathlib/vector.h"

// out = start + scale * direction.
void VectorMultiplyAdd(const Vector &start, float scale, const Vector &direction, Vector &out);
void VectorScale(const Vector &in, float scale, Vector &out);
void VectorCopy(const Vector &in, Vector &out);
// Each component's absolute value.
void VectorAbs(const Vector &in, Vector &out);

// out = a x b; out must not be a or b.
void CrossProduct(const Vector &a, const Vector &b, Vector &out);
Vector CrossProduct(const Vector &a, const Vector &b);

// |a.x * b.x| + |a.y * b.y| + |a.z * b.z|.
float DotProductAbs(const Vector &a, const Vector &b);

// Exact component-wise equality, no tolerance.
bool VectorsEqual(const Vector &a, const Vector &b);
bool VectorsEqual(const float *a, const float *b);

// Rotates about +z by yaw degrees; out may be in.
void RotateVectorAboutZ(const Vector &in, float yaw, Vector &out);
// The same rotation under the name the studio model code uses.
inline void VectorYawRotate(const Vector &in, float yaw, Vector &out)
{
	RotateVectorAboutZ(in, yaw, out);
}

// Bounds start inverted so that the first ExtendBounds sets both corners.
void InitEmptyBounds(Vector &mins, Vector &maxs);
void ExtendBounds(const Vector &point, Vector &mins, Vector &maxs);

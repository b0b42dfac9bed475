/*
 * Blends two points linearly; t is not clamped, so 1.5 overshoots b.
 */
#include "cl_dll/view/vectorlerp.h"

Vector &VectorLerp(Vector &out, float t, const Vector &a, const Vector &b)
{
	const float s = 1.0f - t;
	out = Vector(s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z);
	return out;
}

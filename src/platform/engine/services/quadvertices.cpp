/*
 * Builds the four corners of flat rectangles, on the screen or on a plane in the world, and turns
 * such corners into two triangles. QuadOnPlane only picks the width direction and leaves the rest
 * to QuadOnPlaneAlong. AppendQuad gives the quad's one colour to all six vertices it adds.
 */
#include "engine/services/quadvertices.h"

#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

void AppendQuad(std::vector<DrawVertex_t> &vertices, const QuadCorners_t &quad)
{
	static constexpr int TRIANGLE_CORNERS[6] = {0, 1, 2, 0, 2, 3};
	for (int nCorner : TRIANGLE_CORNERS)
	{
		DrawVertex_t vertex;
		std::copy_n(quad.m_flPosition[nCorner], 3, vertex.m_flPosition);
		std::copy_n(quad.m_flTexCoord[nCorner], 2, vertex.m_flTexCoord);
		std::copy_n(quad.m_flColour, 4, vertex.m_flColour);
		vertices.push_back(vertex);
	}
}

QuadCorners_t ScreenRectangle(float x0, float y0, float x1, float y1, const float colour[4])
{
	QuadCorners_t quad = {{{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}}};
	std::copy_n(colour, 4, quad.m_flColour);
	return quad;
}

QuadCorners_t QuadOnPlane(const Vector &centre, const Vector &normal, float flHalfWidth, float flHalfHeight,
						  float flLift)
{
	// Below this the plane faces up or down too nearly to see the up axis on it.
	constexpr float FLOOR_FACING = 0.7f;
	// The reference must not be parallel to the normal, or the cross product has no length to
	// divide by. For a wall with normal (1, 0, 0) the up axis gives right = (0, 1, 0).
	const Vector reference = std::fabs(normal.z) > FLOOR_FACING ? Vector(1.0f, 0.0f, 0.0f) : Vector(0.0f, 0.0f, 1.0f);
	Vector right = CrossProduct(reference, normal);
	right /= right.Length();
	return QuadOnPlaneAlong(centre, normal, right, flHalfWidth, flHalfHeight, flLift);
}

QuadCorners_t QuadOnPlaneAlong(const Vector &centre, const Vector &normal, const Vector &right, float flHalfWidth,
							   float flHalfHeight, float flLift)
{
	// Unit length as long as normal and right are perpendicular unit vectors, so the half sizes
	// apply unscaled.
	const Vector up = CrossProduct(normal, right);
	const Vector middle = centre + normal * flLift;
	const Vector corners[4] = {middle - right * flHalfWidth - up * flHalfHeight,
							   middle + right * flHalfWidth - up * flHalfHeight,
							   middle + right * flHalfWidth + up * flHalfHeight,
							   middle - right * flHalfWidth + up * flHalfHeight};
	// The texture's top row lies along the quad's upper edge.
	QuadCorners_t quad = {{}, {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}};
	for (int i = 0; i < 4; ++i)
		for (int axis = 0; axis < 3; ++axis)
			quad.m_flPosition[i][axis] = corners[i][axis];
	return quad;
}

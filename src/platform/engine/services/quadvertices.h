// The vertices of a quad as two triangles of a draw item, for the services
// that draw flat pieces (decals, blob shadows, the UI's rectangles and glyphs).
#pragma once

#include "engine/render/drawlist.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// Where a quad lies and how it is coloured: corners in order around it, the
// texture coordinates at each corner, one colour (red, green, blue, alpha).
struct QuadCorners_t
{
	float m_flPosition[4][3];
	float m_flTexCoord[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	float m_flColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Appends the triangles (0, 1, 2) and (0, 2, 3).
void AppendQuad(std::vector<DrawVertex_t> &vertices, const QuadCorners_t &quad);

// The screen rectangle x0..x1, y0..y1 in pixels (z 0), texture 0..1 across it.
QuadCorners_t ScreenRectangle(float x0, float y0, float x1, float y1, const float colour[4]);

// A quad on the plane through the centre with that unit normal, 2 x flHalfWidth
// by 2 x flHalfHeight, its height along the world's up axis as seen on the
// plane (along the world's x axis on a floor or a ceiling), lifted by flLift
// along the normal; its corners run counter-clockwise seen from the normal's side.
QuadCorners_t QuadOnPlane(const Vector &centre, const Vector &normal, float flHalfWidth, float flHalfHeight,
						  float flLift);
// The same quad with its width along the unit vector right, which lies in the plane.
QuadCorners_t QuadOnPlaneAlong(const Vector &centre, const Vector &normal, const Vector &right, float flHalfWidth,
							   float flHalfHeight, float flLift);

// Cutting a shadow's triangles by its extra clip planes: what lies on the far
// side of a plane (where the plane's normal points, past its distance) is cut
// away, each triangle crossing a plane kept as the part on the near side, its
// colours and texture coordinates carried along its edges.
#pragma once

#include "engine/render/drawlist.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// A plane a shadow is cut by: points p with normal . p > distance are cut.
struct ShadowCutPlane_t
{
	Vector m_vecNormal;
	float m_flDistance = 0.0f;
};

// Cuts the triangle list (three vertices a triangle) by every plane.
void ClipShadowTriangles(const std::vector<ShadowCutPlane_t> &planes, std::vector<DrawVertex_t> &triangles);

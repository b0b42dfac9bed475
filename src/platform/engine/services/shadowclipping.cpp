/*
 * Cuts a triangle list by planes, one triangle at a time. Each triangle becomes a convex polygon
 * that goes through the planes in turn, every cut working on what the last one left, and is then
 * split into triangles again. The caller's list is replaced as a whole at the end, so it may grow,
 * shrink or become empty.
 */
#include "engine/services/shadowclipping.h"

namespace
{
// Positive on the side that is cut away, negative on the kept side, and zero on the plane, which
// counts as kept.
float PlaneSide(const ShadowCutPlane_t &plane, const DrawVertex_t &vertex)
{
	const Vector point(vertex.m_flPosition[0], vertex.m_flPosition[1], vertex.m_flPosition[2]);
	return plane.m_vecNormal.Dot(point) - plane.m_flDistance;
}

// The vertex a fraction of the way from a to b, everything carried along.
DrawVertex_t Interpolated(const DrawVertex_t &a, const DrawVertex_t &b, float flFraction)
{
	DrawVertex_t out;
	for (int i = 0; i < 3; ++i)
		out.m_flPosition[i] = a.m_flPosition[i] + (b.m_flPosition[i] - a.m_flPosition[i]) * flFraction;
	for (int i = 0; i < 4; ++i)
		out.m_flColour[i] = a.m_flColour[i] + (b.m_flColour[i] - a.m_flColour[i]) * flFraction;
	for (int i = 0; i < 2; ++i)
		out.m_flTexCoord[i] = a.m_flTexCoord[i] + (b.m_flTexCoord[i] - a.m_flTexCoord[i]) * flFraction;
	return out;
}

// The part of the convex polygon on the plane's near side.
std::vector<DrawVertex_t> CutByPlane(const ShadowCutPlane_t &plane, const std::vector<DrawVertex_t> &polygon)
{
	std::vector<DrawVertex_t> kept;
	for (size_t i = 0; i < polygon.size(); ++i)
	{
		const DrawVertex_t &from = polygon[i];
		const DrawVertex_t &to = polygon[(i + 1) % polygon.size()];
		const float flFrom = PlaneSide(plane, from), flTo = PlaneSide(plane, to);
		if (flFrom <= 0.0f)
			kept.push_back(from);
		// The ends lie on different sides here, so the divisor cannot be zero. With flFrom -1 and
		// flTo 3 the fraction is -1 / -4 = 0.25, a quarter of the way along the edge.
		if ((flFrom <= 0.0f) != (flTo <= 0.0f))
			kept.push_back(Interpolated(from, to, flFrom / (flFrom - flTo)));
	}
	return kept;
}
} // namespace

void ClipShadowTriangles(const std::vector<ShadowCutPlane_t> &planes, std::vector<DrawVertex_t> &triangles)
{
	if (planes.empty())
		return;
	std::vector<DrawVertex_t> out;
	for (size_t iFirst = 0; iFirst + 3 <= triangles.size(); iFirst += 3)
	{
		// One plane can turn three corners into four, which the fan below makes into two
		// triangles; a polygon cut away entirely stays empty and adds none.
		std::vector<DrawVertex_t> polygon(triangles.begin() + iFirst, triangles.begin() + iFirst + 3);
		for (const ShadowCutPlane_t &plane : planes)
			polygon = CutByPlane(plane, polygon);
		// Back into triangles, fanned from the first corner.
		for (size_t i = 1; i + 1 < polygon.size(); ++i)
			out.insert(out.end(), {polygon[0], polygon[i], polygon[i + 1]});
	}
	triangles = std::move(out);
}

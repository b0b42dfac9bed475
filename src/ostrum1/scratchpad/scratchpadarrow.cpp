/*
 * Builds a solid arrow out of flat polygons whose shading is worked out here and stored as vertex
 * colours. ScratchPad_DrawArrow splits the length into shaft and tip, then DrawCylinder and
 * DrawCone make the side faces and end caps from rings of points. Each face passes through
 * DrawFace, which asks the shared CArrowShading for one colour from the face's normal.
 */
#include "ostrum1/scratchpad/scratchpadarrow.h"

#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// The colours of an arrow's faces: lit faces towards the colour, faces turned
// from the light towards a quarter of it.
class CArrowShading
{
public:
	explicit CArrowShading(const Vector &vecColour) : m_vecColour(vecColour), m_vecDark(vecColour * 0.25f)
	{
		m_vecLight = Vector(-1.0f, -1.0f, -1.0f);
		VectorNormalize(m_vecLight);
	}

	// Expects a unit normal. A face looking straight against the light direction gets the full
	// colour, one looking along it a quarter, and one at right angles to it 0.25 + 0.75 * 0.5 =
	// 0.625 of the colour.
	Vector FaceColour(const Vector &vecNormal) const
	{
		return m_vecDark + (m_vecColour - m_vecDark) * ((1.0f - DotProduct(vecNormal, m_vecLight)) * 0.5f);
	}

private:
	Vector m_vecColour;
	Vector m_vecDark;
	Vector m_vecLight;
};

// Points i = 1 .. n of a ring about an axis, at angle i * 2 pi / n.
std::vector<Vector> Ring(const Vector &vecCentre, const Vector &vecRight, const Vector &vecUp, int nSegments)
{
	// The radius is carried by the lengths of vecRight and vecUp. With four segments the points
	// lie at 90, 180, 270 and 360 degrees, so the last one sits on vecRight and the start is not
	// repeated.
	std::vector<Vector> points;
	for (int i = 1; i <= nSegments; ++i)
	{
		float flAngle = i * 2.0f * std::numbers::pi_v<float> / nSegments;
		points.push_back(vecCentre + vecRight * std::cos(flAngle) + vecUp * std::sin(flAngle));
	}
	return points;
}

void DrawFace(IScratchPad3D *pPad, const std::vector<Vector> &points, const Vector &vecNormal,
			  const CArrowShading &shading)
{
	Vector vecColour = shading.FaceColour(vecNormal);
	std::vector<ScratchPadVertex> vertices;
	for (const Vector &point : points)
		vertices.emplace_back(point, vecColour);
	pPad->DrawPolygon(vertices);
}

// The unit normal of the face through a, b and c, turned away from the axis point.
Vector OutwardNormal(const Vector &a, const Vector &b, const Vector &c, const Vector &vecInside)
{
	// The sign of the cross product depends on the order of the points, so the normal is flipped
	// when it points towards vecInside. Callers therefore need not care about winding for the
	// shading.
	Vector vecNormal = CrossProduct(b - a, c - a);
	VectorNormalize(vecNormal);
	return DotProduct(vecNormal, a - vecInside) < 0.0f ? -vecNormal : vecNormal;
}

void DrawCylinder(IScratchPad3D *pPad, const Vector &vecStart, const Vector &vecEnd, const Vector &vecAxis,
				  float flRadius, int nSegments, const CArrowShading &shading)
{
	Vector vecRight, vecUp;
	BasisFromForward(vecAxis, vecRight, vecUp);
	// Both rings use the same basis and segment count, so bottom[i] and top[i] lie on one line
	// parallel to the axis and can be joined into a flat quad.
	std::vector<Vector> bottom = Ring(vecStart, vecRight * flRadius, vecUp * flRadius, nSegments);
	std::vector<Vector> top = Ring(vecEnd, vecRight * flRadius, vecUp * flRadius, nSegments);
	Vector vecMiddle = (vecStart + vecEnd) * 0.5f;
	for (int i = 0; i < nSegments; ++i)
	{
		// The wrap joins the last point to the first and closes the side.
		int iNext = (i + 1) % nSegments;
		std::vector<Vector> quad = {bottom[i], bottom[iNext], top[iNext], top[i]};
		DrawFace(pPad, quad, OutwardNormal(quad[0], quad[1], quad[2], vecMiddle), shading);
	}
	// The caps need no normal calculation, as they face along the axis; this relies on vecAxis
	// having unit length.
	DrawFace(pPad, bottom, -vecAxis, shading);
	DrawFace(pPad, top, vecAxis, shading);
}

void DrawCone(IScratchPad3D *pPad, const Vector &vecBase, const Vector &vecTip, const Vector &vecAxis,
			  float flRadius, int nSegments, const CArrowShading &shading)
{
	Vector vecRight, vecUp;
	BasisFromForward(vecAxis, vecRight, vecUp);
	std::vector<Vector> ring = Ring(vecBase, vecRight * flRadius, vecUp * flRadius, nSegments);
	Vector vecInside = (vecBase + vecTip) * 0.5f;
	for (int i = 0; i < nSegments; ++i)
	{
		// Each side face joins the tip to two neighbouring ring points, wrapping round at the end.
		std::vector<Vector> triangle = {vecTip, ring[i], ring[(i + 1) % nSegments]};
		DrawFace(pPad, triangle, OutwardNormal(triangle[0], triangle[1], triangle[2], vecInside), shading);
	}
	DrawFace(pPad, ring, -vecAxis, shading);
}
} // namespace

void ScratchPad_DrawArrow(IScratchPad3D *pPad, const Vector &vecStart, const Vector &vecDirection,
						  const Vector &vecColour, float flLength, float flShaftRadius, float flTipRadius,
						  int nShaftSegments, int nTipSegments, float flTipFraction)
{
	// Normalised so that the length of vecDirection does not matter; flLength alone sets the size.
	Vector vecAxis = vecDirection;
	VectorNormalize(vecAxis);
	// With length 10 and tip fraction 0.3 the shaft ends, and the cone starts, 7 units from
	// vecStart.
	Vector vecTipBase = vecStart + vecAxis * (flLength * (1.0f - flTipFraction));
	Vector vecTip = vecStart + vecAxis * flLength;
	CArrowShading shading(vecColour);

	// Queued before the polygons, because records keep their order in the file. Neither state is
	// put back afterwards, so shapes drawn later on the same pad follow them too.
	pPad->SetRenderState(SCRATCHPAD_RS_FILLED, 1);
	pPad->SetRenderState(SCRATCHPAD_RS_SHADED, 1);
	DrawCylinder(pPad, vecStart, vecTipBase, vecAxis, flShaftRadius, nShaftSegments, shading);
	DrawCone(pPad, vecTipBase, vecTip, vecAxis, flTipRadius, nTipSegments, shading);
}

void ScratchPad_DrawSimpleArrow(IScratchPad3D *pPad, const Vector &vecStart, const Vector &vecDirection,
								const Vector &vecColour, float flLength)
{
	ScratchPad_DrawArrow(pPad, vecStart, vecDirection, vecColour, flLength, flLength / 15.0f, flLength * 0.2f, 4,
						 4, 0.3f);
}

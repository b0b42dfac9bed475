#include "engine/level/brush.h"

#include "ostrum1/mathlib/vectormath.h"

#include "engine/level/doublevector.h"
#include "engine/level/surfacenames.h"

#include <cmath>

namespace
{
// Geometry is built in double precision: the faces of a brush come from cutting a
// large square on each plane by every other plane.
struct DPlane
{
	DVec m_Normal;
	double m_flDist;
};

using Winding = std::vector<DVec>;

// Windings start as squares this large; anything that reaches past the world
// limit after cutting is not closed by its planes.
constexpr double WINDING_SIZE = 4.0 * WORLD_LIMIT;
constexpr double CLIP_ON_PLANE_EPSILON = 1e-6;
constexpr double SAME_PLANE_EPSILON = 1e-5;
// A brush smaller than this (in cubic units) has no volume worth colliding with.
constexpr double MIN_VOLUME = 1e-3;
constexpr double SNAP_EPSILON = 1e-5;
// Corners closer than this are one corner; edges shorter than this give no direction.
constexpr double SAME_POINT_EPSILON = 1e-3;
// Unit directions or normals whose dot product reaches this are the same.
constexpr float SAME_DIRECTION_DOT = 1.0f - 1e-5f;

// Cutting leaves round-off on coordinates that are whole numbers.
double SnapToInteger(double value)
{
	double nearest = std::round(value);
	return std::fabs(value - nearest) < SNAP_EPSILON ? nearest : value;
}

Winding SquareOnPlane(const DPlane &plane)
{
	const DVec &n = plane.m_Normal;
	DVec up = std::fabs(n.z) < 0.9 ? DVec{0, 0, 1} : DVec{1, 0, 0};
	DVec u = n.Cross(up);
	u = u * (WINDING_SIZE / u.Length());
	DVec v = n.Cross(u);
	DVec centre = n * plane.m_flDist;
	return {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
}

// Keeps the part of the winding where Normal . p <= Dist.
Winding ClipWinding(const Winding &winding, const DPlane &plane)
{
	Winding out;
	size_t count = winding.size();
	for (size_t i = 0; i < count; ++i)
	{
		const DVec &a = winding[i];
		const DVec &b = winding[(i + 1) % count];
		double da = a.Dot(plane.m_Normal) - plane.m_flDist;
		double db = b.Dot(plane.m_Normal) - plane.m_flDist;
		if (da <= CLIP_ON_PLANE_EPSILON)
			out.push_back(a);
		if ((da > CLIP_ON_PLANE_EPSILON && db < -CLIP_ON_PLANE_EPSILON) ||
			(da < -CLIP_ON_PLANE_EPSILON && db > CLIP_ON_PLANE_EPSILON))
			out.push_back(a + (b - a) * (da / (da - db)));
	}
	return out;
}

double WindingArea(const Winding &winding, const DVec &normal)
{
	DVec sum{0, 0, 0};
	for (size_t i = 0; i < winding.size(); ++i)
		sum = sum + winding[i].Cross(winding[(i + 1) % winding.size()]);
	return 0.5 * std::fabs(sum.Dot(normal));
}

bool IsSamePlane(const DPlane &a, const DPlane &b)
{
	return (a.m_Normal - b.m_Normal).Length() < SAME_PLANE_EPSILON &&
		   std::fabs(a.m_flDist - b.m_flDist) < SAME_PLANE_EPSILON * (1.0 + std::fabs(a.m_flDist));
}

void AddVertex(std::vector<DVec> &vertices, const DVec &point)
{
	for (const DVec &vertex : vertices)
	{
		if ((vertex - point).Length() < SAME_POINT_EPSILON)
			return;
	}
	vertices.push_back(point);
}

// Keeps the direction of a - b once, whatever its sign.
void AddEdgeDirection(std::vector<Vector> &directions, const DVec &a, const DVec &b)
{
	DVec edge = b - a;
	double length = edge.Length();
	if (length < SAME_POINT_EPSILON)
		return;
	Vector direction = ToFloat(edge * (1.0 / length));
	for (const Vector &known : directions)
	{
		if (std::fabs(known.Dot(direction)) >= SAME_DIRECTION_DOT)
			return;
	}
	directions.push_back(direction);
}

} // namespace

unsigned char PlaneTypeOf(const Vector &normal)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		if (std::fabs(normal[axis]) == 1.0f)
			return static_cast<unsigned char>(axis);
	}
	return 3;
}

bool CBrush::Build(const std::vector<BrushPlane_t> &planes, int contents, int surfaceFlags, std::string &error)
{
	if (planes.size() > static_cast<size_t>(MAX_BRUSH_PLANES))
	{
		error = "the brush has " + std::to_string(planes.size()) + " planes; a brush may have at most " +
				std::to_string(MAX_BRUSH_PLANES);
		return false;
	}
	std::vector<DPlane> unitPlanes;
	for (const BrushPlane_t &plane : planes)
	{
		DVec normal = ToDouble(plane.m_vecNormal);
		double length = normal.Length();
		if (!(length > 0.0) || !std::isfinite(length))
		{
			error = "a plane has no normal";
			return false;
		}
		unitPlanes.push_back({normal * (1.0 / length), plane.m_flDist / length});
	}

	m_Sides.clear();
	m_Vertices.clear();
	m_EdgeDirections.clear();
	std::vector<DVec> vertices;
	m_nContents = contents;
	DVec mins{WINDING_SIZE, WINDING_SIZE, WINDING_SIZE};
	DVec maxs = mins * -1.0;
	double volume = 0.0;
	for (size_t i = 0; i < unitPlanes.size(); ++i)
	{
		Winding winding = SquareOnPlane(unitPlanes[i]);
		for (size_t j = 0; j < unitPlanes.size() && winding.size() >= 3; ++j)
		{
			if (j == i)
				continue;
			if (IsSamePlane(unitPlanes[i], unitPlanes[j]))
			{
				if (j < i)
					winding.clear();
				continue;
			}
			winding = ClipWinding(winding, unitPlanes[j]);
		}
		if (winding.size() < 3)
			continue;

		for (DVec &point : winding)
		{
			point = {SnapToInteger(point.x), SnapToInteger(point.y), SnapToInteger(point.z)};
			mins = {std::fmin(mins.x, point.x), std::fmin(mins.y, point.y), std::fmin(mins.z, point.z)};
			maxs = {std::fmax(maxs.x, point.x), std::fmax(maxs.y, point.y), std::fmax(maxs.z, point.z)};
			AddVertex(vertices, point);
		}
		for (size_t k = 0; k < winding.size(); ++k)
			AddEdgeDirection(m_EdgeDirections, winding[k], winding[(k + 1) % winding.size()]);
		volume += unitPlanes[i].m_flDist * WindingArea(winding, unitPlanes[i].m_Normal) / 3.0;

		BrushSide_t side;
		side.m_vecNormal = Vector(static_cast<float>(unitPlanes[i].m_Normal.x),
								  static_cast<float>(unitPlanes[i].m_Normal.y),
								  static_cast<float>(unitPlanes[i].m_Normal.z));
		side.m_flDist = static_cast<float>(unitPlanes[i].m_flDist);
		side.m_nPlaneType = PlaneTypeOf(side.m_vecNormal);
		side.m_bBevel = false;
		side.m_pszSurfaceName = InternSurfaceName(planes[i].m_SurfaceName);
		side.m_nSurfaceFlags = surfaceFlags;
		m_Sides.push_back(std::move(side));
	}

	if (m_Sides.size() < 4 || volume < MIN_VOLUME)
	{
		error = "the brush has no volume";
		return false;
	}
	for (double coordinate : {mins.x, mins.y, mins.z, maxs.x, maxs.y, maxs.z})
	{
		if (std::fabs(coordinate) > WORLD_LIMIT)
		{
			error = "the brush is not closed or reaches past the world limit of 32768 units";
			return false;
		}
	}
	m_vecMins = Vector(static_cast<float>(mins.x), static_cast<float>(mins.y), static_cast<float>(mins.z));
	m_vecMaxs = Vector(static_cast<float>(maxs.x), static_cast<float>(maxs.y), static_cast<float>(maxs.z));
	m_nFaces = static_cast<int>(m_Sides.size());
	for (const DVec &vertex : vertices)
		m_Vertices.push_back(ToFloat(vertex));
	AddBevels();
	return true;
}

// A box swept along the world's axes meets the brush where it meets the brush
// grown by the box. That grown volume is bounded by the faces, the planes of
// the bounds and, across each edge that runs along no axis, the planes holding
// the edge and an axis: without them a box stops short beside slanted edges.
void CBrush::AddBevels()
{
	for (int axis = 0; axis < 3; ++axis)
	{
		for (float sign : {-1.0f, 1.0f})
		{
			Vector normal(0.0f, 0.0f, 0.0f);
			normal[axis] = sign;
			AddBevel(normal);
		}
	}
	for (const Vector &edge : m_EdgeDirections)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			Vector unit(0.0f, 0.0f, 0.0f);
			unit[axis] = 1.0f;
			Vector normal = CrossProduct(edge, unit);
			float length = normal.Length();
			if (length < 1e-4f)
				continue;
			normal *= 1.0f / length;
			AddBevel(normal);
			AddBevel(-normal);
		}
	}
}

// Adds the plane with this unit normal that touches the brush, unless a side
// already faces that way.
void CBrush::AddBevel(const Vector &normal)
{
	const BrushSide_t *pNearestFace = &m_Sides[0];
	for (const BrushSide_t &side : m_Sides)
	{
		if (side.m_vecNormal.Dot(normal) >= SAME_DIRECTION_DOT)
			return;
	}
	for (int face = 0; face < m_nFaces; ++face)
	{
		if (m_Sides[face].m_vecNormal.Dot(normal) > pNearestFace->m_vecNormal.Dot(normal))
			pNearestFace = &m_Sides[face];
	}
	float dist = m_Vertices[0].Dot(normal);
	for (const Vector &vertex : m_Vertices)
		dist = std::fmax(dist, vertex.Dot(normal));
	m_Sides.push_back(
		{normal, dist, PlaneTypeOf(normal), true, pNearestFace->m_pszSurfaceName, pNearestFace->m_nSurfaceFlags});
}

ConvexShape_t CBrush::Shape() const
{
	std::span<const BrushSide_t> sides(m_Sides);
	return {sides, sides.first(m_nFaces), m_Vertices, m_EdgeDirections};
}

void CBrush::Translate(const Vector &offset)
{
	for (BrushSide_t &side : m_Sides)
		side.m_flDist -= side.m_vecNormal.Dot(offset);
	for (Vector &vertex : m_Vertices)
		vertex -= offset;
	m_vecMins -= offset;
	m_vecMaxs -= offset;
}

bool CBrush::ContainsPoint(const Vector &point) const
{
	for (const BrushSide_t &side : m_Sides)
	{
		if (side.m_vecNormal.Dot(point) > side.m_flDist)
			return false;
	}
	return true;
}

std::vector<BrushPlane_t> BoxPlanes(const Vector &mins, const Vector &maxs, const std::string &surfaceName)
{
	std::vector<BrushPlane_t> planes;
	for (int axis = 0; axis < 3; ++axis)
	{
		Vector normal(0.0f, 0.0f, 0.0f);
		normal[axis] = -1.0f;
		planes.push_back({normal, -mins[axis], surfaceName});
		normal[axis] = 1.0f;
		planes.push_back({normal, maxs[axis], surfaceName});
	}
	return planes;
}

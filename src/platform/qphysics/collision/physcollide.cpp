/*
 * Builds the pieces of a collision model and answers for its volume, centre of mass and bounds.
 * Each Add method stores the piece's own volume, centre and bounds along with its shape, so the
 * queries only combine stored numbers and never return to the geometry. Hulls are the costly case:
 * MeasureHull reduces the points to hull corners and integrates over the faces. Everything stays
 * in inches in model space.
 */
#include "qphysics/collision/physcollide.h"

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>

namespace
{
constexpr float PHYSCOLLIDE_PI = 3.14159265358979f;
// Hulls thinner than this (cubic inches) have no volume to simulate.
constexpr float PHYSCOLLIDE_MIN_HULL_VOLUME = 1e-3f;

// The corners of the convex hull of the points, and its volume and centroid
// from a fan of tetrahedra over its faces; false for a flat or empty hull.
bool MeasureHull(const Vector *pPoints, int pointCount, CPhysCollide::Piece &piece)
{
	std::vector<float> coordinates;
	coordinates.reserve(static_cast<size_t>(pointCount) * 3);
	for (int i = 0; i < pointCount; ++i)
	{
		if (!IsCollideCoordinate(pPoints[i]))
			return false;
		coordinates.insert(coordinates.end(), {pPoints[i].x, pPoints[i].y, pPoints[i].z});
	}
	btConvexHullComputer hull;
	// A negative result means the hull could not be made, and fewer than four faces cannot enclose
	// a volume.
	if (hull.compute(coordinates.data(), 3 * sizeof(float), pointCount, 0.0f, 0.0f) < 0.0f || hull.faces.size() < 4)
		return false;
	// Any hull corner serves as apex; faces that contain it add tetrahedra of zero volume.
	const btVector3 apex = hull.vertices[0];
	float volume = 0.0f;
	btVector3 weighted(0, 0, 0);
	for (int face = 0; face < hull.faces.size(); ++face)
	{
		const btConvexHullComputer::Edge *pFirst = &hull.edges[hull.faces[face]];
		const btVector3 &a = hull.vertices[pFirst->getSourceVertex()];
		// Fans the face from corner a, starting at the second edge and stopping at the edge that
		// returns to a. A face a, p, q, r yields the triangles a, p, q and a, q, r.
		for (const btConvexHullComputer::Edge *pEdge = pFirst->getNextEdgeOfFace();
			 pEdge->getTargetVertex() != pFirst->getSourceVertex(); pEdge = pEdge->getNextEdgeOfFace())
		{
			const btVector3 &b = hull.vertices[pEdge->getSourceVertex()];
			const btVector3 &c = hull.vertices[pEdge->getTargetVertex()];
			// The volume is signed by the winding of the face. Three perpendicular edges of 6
			// inches give 216 / 6 = 36 cubic inches.
			const float tetra = (a - apex).dot((b - apex).cross(c - apex)) / 6.0f;
			volume += tetra;
			// A tetrahedron's centroid is the mean of its four corners, hence the quarter.
			weighted += (apex + a + b + c) * (tetra * 0.25f);
		}
	}
	if (std::fabs(volume) < PHYSCOLLIDE_MIN_HULL_VOLUME)
		return false;
	piece.m_eKind = CPhysCollide::PieceKind::Hull;
	piece.m_flVolume = std::fabs(volume);
	// Divides by the signed volume, not its absolute value, so that a negative winding cancels out
	// of the centre.
	const btVector3 centre = weighted / volume;
	piece.m_vecCentre = Vector(centre.x(), centre.y(), centre.z());
	// These start beyond PHYSCOLLIDE_FARTHEST, so the first corner replaces them.
	piece.m_vecMins = Vector(1e30f, 1e30f, 1e30f);
	piece.m_vecMaxs = Vector(-1e30f, -1e30f, -1e30f);
	for (int i = 0; i < hull.vertices.size(); ++i)
	{
		const Vector corner(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
		// Only hull corners are kept; points inside the hull are dropped.
		piece.m_HullPoints.push_back(corner);
		for (int axis = 0; axis < 3; ++axis)
		{
			piece.m_vecMins[axis] = std::min(piece.m_vecMins[axis], corner[axis]);
			piece.m_vecMaxs[axis] = std::max(piece.m_vecMaxs[axis], corner[axis]);
		}
	}
	return true;
}
} // namespace

bool IsCollideCoordinate(const Vector &point)
{
	// A comparison with a NaN is false: a NaN is refused too.
	return std::fabs(point.x) <= PHYSCOLLIDE_FARTHEST && std::fabs(point.y) <= PHYSCOLLIDE_FARTHEST &&
		   std::fabs(point.z) <= PHYSCOLLIDE_FARTHEST;
}

void CPhysCollide::AddBox(const Vector &mins, const Vector &maxs)
{
	Piece piece;
	piece.m_eKind = PieceKind::Box;
	for (int axis = 0; axis < 3; ++axis)
	{
		// The corners may come in either order on each axis: 8 and -8 become -8 and 8.
		piece.m_vecMins[axis] = std::min(mins[axis], maxs[axis]);
		piece.m_vecMaxs[axis] = std::max(mins[axis], maxs[axis]);
	}
	const Vector size = piece.m_vecMaxs - piece.m_vecMins;
	piece.m_flVolume = size.x * size.y * size.z;
	piece.m_vecCentre = (piece.m_vecMins + piece.m_vecMaxs) * 0.5f;
	m_Pieces.push_back(piece);
}

void CPhysCollide::AddSphere(float radius)
{
	Piece piece;
	piece.m_eKind = PieceKind::Sphere;
	// The centre keeps its default, the origin, and a negative radius counts as its size.
	piece.m_flRadius = std::fabs(radius);
	piece.m_vecMins = Vector(-piece.m_flRadius, -piece.m_flRadius, -piece.m_flRadius);
	piece.m_vecMaxs = Vector(piece.m_flRadius, piece.m_flRadius, piece.m_flRadius);
	piece.m_flVolume = 4.0f / 3.0f * PHYSCOLLIDE_PI * piece.m_flRadius * piece.m_flRadius * piece.m_flRadius;
	m_Pieces.push_back(piece);
}

bool CPhysCollide::AddHull(const Vector *pPoints, int pointCount, int bone, int material)
{
	Piece piece;
	if (!pPoints || pointCount < 4 || !MeasureHull(pPoints, pointCount, piece))
		return false;
	piece.m_nBone = bone;
	piece.m_nMaterial = material;
	m_Pieces.push_back(std::move(piece));
	return true;
}

// Pieces are summed one by one, so space where two overlap counts twice.
float CPhysCollide::Volume() const
{
	float volume = 0.0f;
	for (const Piece &piece : m_Pieces)
		volume += piece.m_flVolume;
	return volume;
}

Vector CPhysCollide::MassCenter() const
{
	const float volume = Volume();
	// An empty model or one of flat boxes has no volume to divide by, so the middle of its bounds
	// stands in; for an empty model that is the origin.
	if (volume <= 0.0f)
	{
		Vector mins, maxs;
		GetBounds(mins, maxs);
		return (mins + maxs) * 0.5f;
	}
	Vector weighted(0.0f, 0.0f, 0.0f);
	// Each centre weighs by volume: 1000 cubic inches at x = 0 and 3000 at x = 8 give x = 6.
	for (const Piece &piece : m_Pieces)
		weighted += piece.m_vecCentre * piece.m_flVolume;
	return weighted * (1.0f / volume);
}

void CPhysCollide::GetBounds(Vector &mins, Vector &maxs) const
{
	if (m_Pieces.empty())
	{
		mins = maxs = Vector(0.0f, 0.0f, 0.0f);
		return;
	}
	mins = m_Pieces.front().m_vecMins;
	maxs = m_Pieces.front().m_vecMaxs;
	for (const Piece &piece : m_Pieces)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], piece.m_vecMins[axis]);
			maxs[axis] = std::max(maxs[axis], piece.m_vecMaxs[axis]);
		}
	}
}

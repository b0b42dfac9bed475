// CBrush: one convex volume of level geometry, bounded by planes, with the
// contents it gives (solid, water, ...) and the surface each face shows.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <span>
#include <string>
#include <vector>

// Coordinates of level geometry stay within this distance of the origin.
constexpr float WORLD_LIMIT = 32768.0f;
// The most planes one brush may have: building a brush and sweeping a box
// against it grow with the square of its planes.
constexpr int MAX_BRUSH_PLANES = 128;

// One bounding plane of a brush: the inside is where Normal . p <= Dist.
struct BrushSide_t
{
	Vector m_vecNormal;
	float m_flDist;
	// 0, 1 or 2 when the normal lies along the x, y or z axis (either sign), else 3.
	unsigned char m_nPlaneType;
	// Collision-only plane added for boxes swept along the world's axes (along an
	// axis of the bounds, or across an edge); not a face of the map.
	bool m_bBevel;
	// Interned: the text lives as long as the process (traces hand it out). A
	// bevel shows the surface of the face that leans most its way.
	const char *m_pszSurfaceName;
	int m_nSurfaceFlags;
};

// The m_nPlaneType of a plane with this normal.
unsigned char PlaneTypeOf(const Vector &normal);

// A plane as the level file gives it, before the brush is built.
struct BrushPlane_t
{
	Vector m_vecNormal;
	float m_flDist;
	std::string m_SurfaceName;
};

// What a clip needs to know of a convex volume: its faces, the bevels that make
// a box swept along the world's axes stop where the volume is, its corners and
// the directions of its edges (for boxes swept at other angles).
struct ConvexShape_t
{
	// The faces followed by the bevels; m_Faces is its start.
	std::span<const BrushSide_t> m_Sides;
	std::span<const BrushSide_t> m_Faces;
	std::span<const Vector> m_Vertices;
	std::span<const Vector> m_EdgeDirections;
};

class CBrush
{
public:
	// Builds the brush bounded by the planes (normals need not be unit length).
	// False with the reason in error when there are more than MAX_BRUSH_PLANES
	// planes or they enclose no volume or reach past WORLD_LIMIT.
	bool Build(const std::vector<BrushPlane_t> &planes, int contents, int surfaceFlags, std::string &error);

	// The same brush moved by -offset (brush-entity models live around the entity's origin).
	void Translate(const Vector &offset);

	bool ContainsPoint(const Vector &point) const;

	// The faces first, then the bevels.
	const std::vector<BrushSide_t> &Sides() const { return m_Sides; }
	int FaceCount() const { return m_nFaces; }
	const std::vector<Vector> &Vertices() const { return m_Vertices; }
	// Unit directions, each once whatever its sign.
	const std::vector<Vector> &EdgeDirections() const { return m_EdgeDirections; }
	ConvexShape_t Shape() const;
	int Contents() const { return m_nContents; }
	const Vector &Mins() const { return m_vecMins; }
	const Vector &Maxs() const { return m_vecMaxs; }

private:
	void AddBevel(const Vector &normal);
	void AddBevels();

	std::vector<BrushSide_t> m_Sides;
	std::vector<Vector> m_Vertices;
	std::vector<Vector> m_EdgeDirections;
	int m_nFaces = 0;
	int m_nContents = 0;
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
};

// The six planes of the axis-aligned box mins..maxs.
std::vector<BrushPlane_t> BoxPlanes(const Vector &mins, const Vector &maxs, const std::string &surfaceName);

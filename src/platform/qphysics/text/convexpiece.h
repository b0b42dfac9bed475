// Convex pieces of collision solids: point lists in inches, whose convex hull
// is the piece.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

// The most points one piece may list.
constexpr int CONVEX_PIECE_MAX_POINTS = 1024;
// Points closer than this (inches) to a line or plane through others count as on it.
constexpr float CONVEX_PIECE_FLAT_TOLERANCE = 0.01f;

struct CollisionPiece_t
{
	std::vector<Vector> m_Points;
	// The entry of the material table its faces show.
	int m_nMaterial = 0;
};

// The eight corners of the box mins..maxs.
std::vector<Vector> BoxCornerPoints(const Vector &mins, const Vector &maxs);
// Whether the points enclose a volume: at least four of them lie off one plane.
bool PointsEncloseVolume(const std::vector<Vector> &points);

// Clipping a line or a swept box against convex brushes and boxes: how far it
// gets, the plane it stops on, and whether it started or stayed inside. A swept
// box may be turned against the brushes (a turned entity's space); it then
// stops where it meets the volume, not the box around its turned self.
#pragma once

#include "engine/level/brush.h"

// Traces keep this far away from the surfaces they hit, so that what stops on a
// surface does not start the next trace inside it.
constexpr float DIST_EPSILON = 0.03125f;
// A ray nearing a face by less than this keeps going along it.
constexpr float PARALLEL_TOLERANCE = 0.001f;

// A segment from m_vecStart to m_vecStart + m_vecDelta swept by a box of half
// size m_vecExtents (zero for a line), in the space of the brushes.
struct BrushRay_t
{
	Vector m_vecStart;
	Vector m_vecDelta;
	Vector m_vecExtents;
	bool m_bIsRay;
	// Set when the box's axes are not the brushes' axes: m_vecAxes then holds the
	// box's x, y and z axes in the brushes' space.
	bool m_bTurned = false;
	Vector m_vecAxes[3] = {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)};
};

// What a ray met, kept while it is clipped against one brush after another.
struct BrushTrace_t
{
	float m_flFraction = 1.0f;
	float m_flFractionLeftSolid = 0.0f;
	bool m_bStartSolid = false;
	bool m_bAllSolid = false;
	int m_nContents = 0;
	// The plane the ray stopped on, valid when m_bHitPlane is set.
	bool m_bHitPlane = false;
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	float m_flDist = 0.0f;
	unsigned char m_nPlaneType = 0;
	const char *m_pszSurfaceName = nullptr;
	int m_nSurfaceFlags = 0;
};

// Half the size of the axis-aligned box around the ray's box in the brushes' space.
Vector BoundingExtents(const BrushRay_t &ray);

// Clips the ray against the brush when the brush's contents share a bit with the
// mask, bringing the trace closer when the brush is nearer than what was met before.
void ClipRayToBrush(const BrushRay_t &ray, const CBrush &brush, unsigned int contentsMask, BrushTrace_t &trace);
// The same for the axis-aligned box mins..maxs, whose faces carry the surface name.
void ClipRayToBox(const BrushRay_t &ray, const Vector &mins, const Vector &maxs, int contents,
				  const char *pszSurfaceName, BrushTrace_t &trace);

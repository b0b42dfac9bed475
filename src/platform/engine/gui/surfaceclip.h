// Cutting the UI surface's 2-D shapes to a clip rectangle on the CPU, so that
// what a panel draws never leaves the part of the screen the panel owns:
// rectangles (their texture coordinates follow the cut), lines and convex
// polygons (their corners' texture coordinates interpolated along the cut).
#pragma once

#include <vector>

// The pixels x0..x1-1, y0..y1-1.
struct SurfaceClip_t
{
	int m_nX0 = 0;
	int m_nY0 = 0;
	int m_nX1 = 0;
	int m_nY1 = 0;

	bool IsEmpty() const { return m_nX1 <= m_nX0 || m_nY1 <= m_nY0; }
	// The part both rectangles cover (empty when they do not meet).
	SurfaceClip_t Intersect(const SurfaceClip_t &other) const;
};

// A corner of a polygon: position and texture coordinates.
struct SurfacePoint_t
{
	float m_flX = 0.0f;
	float m_flY = 0.0f;
	float m_flS = 0.0f;
	float m_flT = 0.0f;
};

// A rectangle x0, y0 .. x1, y1 with texture coordinates s0, t0 .. s1, t1 at
// its corners; cut to the clip, the coordinates moved in proportion. False
// when nothing of it is left (or it is empty).
struct SurfaceRect_t
{
	float m_flX0 = 0.0f;
	float m_flY0 = 0.0f;
	float m_flX1 = 0.0f;
	float m_flY1 = 0.0f;
	float m_flS0 = 0.0f;
	float m_flT0 = 0.0f;
	float m_flS1 = 1.0f;
	float m_flT1 = 1.0f;
};
bool ClipSurfaceRect(const SurfaceClip_t &clip, SurfaceRect_t &rect);

// The segment from (x0, y0) to (x1, y1) cut to the clip; false when it lies outside.
bool ClipSurfaceLine(const SurfaceClip_t &clip, float &x0, float &y0, float &x1, float &y1);

// The convex polygon cut to the clip, in place (empty when nothing is left).
void ClipSurfacePolygon(const SurfaceClip_t &clip, std::vector<SurfacePoint_t> &points);

// Traces the library answers by itself against axis-aligned boxes: the slab clip
// of a segment and the trace result it gives, filled as engine traces fill theirs.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"

// The outcome of clipping a segment against a box's faces. Entry sides 0 to 2 are
// the mins faces of x, y and z, 3 to 5 the maxs faces.
struct BoxClipResult
{
	float m_flEntryFraction = -1.0f;
	float m_flExitFraction = 1.0f;
	int m_nEntrySide = -1;
	bool m_bStartSolid = true;
};

// One face of a clip: d1 and d2 are how far outside the face the start and the end
// lie. Moves the entry or exit fraction (side names the face entered) and returns
// false when both lie outside, which means the segment misses.
bool ClipRayToBoxFace(float d1, float d2, float tolerance, int side, BoxClipResult &result);

// Writes a trace plane with its sign bits.
void SetTracePlane(ClipPlane &plane, const Vector &normal, float dist, int type);

// A miss: start and end positions, fraction 1, contents 0, neither solid byte.
void InitTraceNoHit(traceresult_t &trace, const Vector &delta, const Vector &start);

// Clips start -> start + delta against the box's six faces. True when the segment
// starts inside or enters the box.
bool ClipRayToBoxSlabs(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs,
					   float tolerance, BoxClipResult &result);
// The same with the box given in the frame of m (box space to world).
bool ClipRayToOrientedBoxSlabs(const Vector &start, const Vector &delta, const Matrix3x4 &m, const Vector &mins,
							   const Vector &maxs, float tolerance, BoxClipResult &result);

// Fills trace for the segment against the box; false when the segment misses.
bool IntersectRayWithBox(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs,
						 float tolerance, traceresult_t &trace);
// A box ray grows the box by its extents and reports positions of the caller's
// start point (the start offset added back).
bool IntersectRayDescWithBox(const raydesc_t &ray, const Vector &mins, const Vector &maxs, float tolerance,
							 traceresult_t &trace);

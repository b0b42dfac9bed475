// Whether a segment meets an axis-aligned box: the slab test shared by the
// brush traces, the spatial partition and its octree.
#pragma once

#include "ostrum1/mathlib/vector.h"

// True when the segment start..start+delta meets the box mins..maxs (touching
// counts) between the fractions 0 and maxFraction. pInvDelta, when given, holds
// 1 / delta on every axis where delta is not 0 and is multiplied by in place of
// dividing by delta.
bool SegmentTouchesBox(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs,
					   float maxFraction = 1.0f, const Vector *pInvDelta = nullptr);

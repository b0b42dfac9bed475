/*
 * Narrows the segment's range of fractions by the box's slab on each axis in turn, and reports a
 * miss once the range is empty.
 */
#include "engine/level/segmentbox.h"

#include <algorithm>

bool SegmentTouchesBox(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs,
					   float maxFraction, const Vector *pInvDelta)
{
	float enter = 0.0f;
	float leave = maxFraction;
	for (int axis = 0; axis < 3; ++axis)
	{
		if (delta[axis] == 0.0f)
		{
			if (start[axis] < mins[axis] || start[axis] > maxs[axis])
				return false;
			continue;
		}
		float t1, t2;
		if (pInvDelta)
		{
			t1 = (mins[axis] - start[axis]) * (*pInvDelta)[axis];
			t2 = (maxs[axis] - start[axis]) * (*pInvDelta)[axis];
		}
		else
		{
			t1 = (mins[axis] - start[axis]) / delta[axis];
			t2 = (maxs[axis] - start[axis]) / delta[axis];
		}
		// A negative delta swaps the two: start 10, delta -10 and faces 2 and 4 give 0.8 and 0.6.
		enter = std::max(enter, std::min(t1, t2));
		leave = std::min(leave, std::max(t1, t2));
		if (enter > leave)
			return false;
	}
	return true;
}

// How the smoke volume churns without making or freeing particles: an idle
// cell shows its own fade and light and pairs with an idle neighbour that has
// a particle (one of the 26 round it, tried from random starting offsets on
// each axis); a pair trades its particles along eased paths over a random
// time between half the swap time and all of it, each particle's alpha and
// light blending from its old cell's to its new cell's on the way.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CSmokeVolumeGrid;

// Where the grid's cells lie.
struct SmokeVolumePlacement
{
	Vector m_vecLowestCorner;
	float m_flHalfSpacing;
};

// A swap time that is not a positive number pairs no new cells.
void StepSmokeVolumeSwaps(CSmokeVolumeGrid &grid, const SmokeVolumePlacement &placement, float flTimeDelta,
						  float flSwapSeconds);

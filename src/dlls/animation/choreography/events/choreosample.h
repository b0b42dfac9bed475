// ChoreoSample: one point of a ramp or flex curve.
#pragma once

#include <vector>

struct ChoreoSample
{
	float value = 0.0f;
	// Seconds from the event's start (scene seconds for the scene ramp).
	float time = 0.0f;
};

using ChoreoSampleList = std::vector<ChoreoSample>;

// Sorts by ascending time with an exchange sort that swaps a pair only when the
// earlier sample has the larger time, then drops samples outside [0, maxTime].
void ChoreoSortAndTrimSamples(ChoreoSampleList &samples, float maxTime);

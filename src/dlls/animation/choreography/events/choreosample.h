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

// Sorts by ascending time, samples of equal time keeping their order (and
// times that are not numbers last).
void ChoreoSortSamples(ChoreoSampleList &samples);
// Drops samples whose time is below 0 or above maxTime.
void ChoreoTrimSamples(ChoreoSampleList &samples, float maxTime);
void ChoreoSortAndTrimSamples(ChoreoSampleList &samples, float maxTime);
// A strict order of times even when some are not numbers: those come last.
bool ChoreoTimeLess(float a, float b);

/*
 * Orders curve points by time and cuts those outside a range, using one comparison that stays a
 * valid sort order even when some times are NaN.
 */
#include "dlls/animation/choreography/events/choreosample.h"

#include <algorithm>
#include <cmath>

bool ChoreoTimeLess(float a, float b)
{
	if (std::isnan(a) || std::isnan(b))
		return !std::isnan(a) && std::isnan(b);
	return a < b;
}

void ChoreoSortSamples(ChoreoSampleList &samples)
{
	std::stable_sort(samples.begin(), samples.end(),
					 [](const ChoreoSample &a, const ChoreoSample &b) { return ChoreoTimeLess(a.time, b.time); });
}

void ChoreoTrimSamples(ChoreoSampleList &samples, float maxTime)
{
	// A NaN time fails both comparisons, so that sample stays.
	std::erase_if(samples, [maxTime](const ChoreoSample &s) { return s.time < 0.0f || s.time > maxTime; });
}

void ChoreoSortAndTrimSamples(ChoreoSampleList &samples, float maxTime)
{
	ChoreoSortSamples(samples);
	ChoreoTrimSamples(samples, maxTime);
}

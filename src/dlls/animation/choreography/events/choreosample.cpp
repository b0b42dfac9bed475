#include "dlls/animation/choreography/events/choreosample.h"

#include <algorithm>
#include <utility>

void ChoreoSortAndTrimSamples(ChoreoSampleList &samples, float maxTime)
{
	const size_t count = samples.size();
	for (size_t i = 0; i + 1 < count; ++i)
	{
		for (size_t j = i + 1; j < count; ++j)
		{
			if (samples[i].time > samples[j].time)
				std::swap(samples[i], samples[j]);
		}
	}
	std::erase_if(samples, [maxTime](const ChoreoSample &s) { return s.time < 0.0f || s.time > maxTime; });
}

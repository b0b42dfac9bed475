// The 0..1 encoding of a pose parameter's value within its range: inline, as
// the vehicles and animated entities encode several poses every tick.
#pragma once

#include "game_shared/studio/studiosequence.h"

#include <algorithm>
#include <cmath>

// Where a value falls between start and end, clamped to 0..1; 0 for an empty range.
inline float Studio_RangeEncoding(float flValue, float flStart, float flEnd)
{
	if (flEnd == flStart)
		return 0.0f;
	return std::clamp((flValue - flStart) / (flEnd - flStart), 0.0f, 1.0f);
}

// The value an encoding stands for within a pose parameter's range.
inline float Studio_DecodePoseValue(const StudioPoseParam_t &param, float flEncoded)
{
	return param.m_flStart + (param.m_flEnd - param.m_flStart) * flEncoded;
}

// The encoding of a pose parameter whose description the caller has already
// looked up (a looping parameter wraps the value first); returns the value as
// encoded (wrapped, clamped to the range).
inline float Studio_EncodePoseValue(const StudioPoseParam_t &param, float flValue, float &flEncoded)
{
	if (param.m_flLoop != 0.0f)
	{
		const float flWrap = (param.m_flStart + param.m_flEnd) / 2.0f + param.m_flLoop / 2.0f;
		flValue -= param.m_flLoop * std::floor((flValue + param.m_flLoop - flWrap) / param.m_flLoop);
	}
	flEncoded = Studio_RangeEncoding(flValue, param.m_flStart, param.m_flEnd);
	return Studio_DecodePoseValue(param, flEncoded);
}

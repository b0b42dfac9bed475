// The 0..1 encoding of a pose parameter's value within its range: inline, as
// the vehicles and animated entities encode several poses every tick.
#pragma once

#include "game_shared/studio/studiosequence.h"

#include <algorithm>
#include <climits>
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

// Four pose values side by side, each lane against its own range: the
// vehicles encode a car's four wheel heights, then its four spins, together.
typedef float StudioPoseLanes __attribute__((vector_size(16)));
typedef int StudioPoseLaneMask __attribute__((vector_size(16)));

// Whether any lane of a mask is set: its two halves read as whole words, one
// test for the four lanes.
inline bool Studio_AnyPoseLane(StudioPoseLaneMask lanes)
{
	typedef long long StudioPoseLanePairs __attribute__((vector_size(16)));
	const StudioPoseLanePairs halves = StudioPoseLanePairs(lanes);
	return (halves[0] | halves[1]) != 0;
}

// std::floor on each lane, from the processor's truncating conversion: a lane
// of 2^23 or more in size (or NaN) is whole already and stays as it is, and a
// negative lane that rounds to zero keeps its sign, as std::floor gives.
inline StudioPoseLanes Studio_FloorLanes(StudioPoseLanes x)
{
	const StudioPoseLaneMask SIGN = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
	const StudioPoseLanes flMagnitude = StudioPoseLanes(StudioPoseLaneMask(x) & ~SIGN);
	const StudioPoseLaneMask bFraction = flMagnitude < 8388608.0f;
	const StudioPoseLanes flSmall = bFraction ? x : StudioPoseLanes{};
	const StudioPoseLaneMask nTruncated = __builtin_convertvector(flSmall, StudioPoseLaneMask);
	StudioPoseLanes flWhole = __builtin_convertvector(nTruncated, StudioPoseLanes);
	flWhole = flWhole > flSmall ? flWhole - 1.0f : flWhole;
	flWhole = StudioPoseLanes(StudioPoseLaneMask(flWhole) | (StudioPoseLaneMask(x) & SIGN));
	return bFraction ? flWhole : x;
}

// Studio_EncodePoseValue's encodings of four values at once (each lane with
// its range's start, end and loop): each lane takes the same operations in the
// same order, so the same bits, as the value encoded alone.
inline StudioPoseLanes Studio_EncodePoseValues(StudioPoseLanes flValue, StudioPoseLanes flStart, StudioPoseLanes flEnd,
											   StudioPoseLanes flLoop)
{
	const StudioPoseLaneMask bLoops = flLoop != 0.0f;
	if (Studio_AnyPoseLane(bLoops))
	{
		const StudioPoseLanes flWrap = (flStart + flEnd) / 2.0f + flLoop / 2.0f;
		const StudioPoseLanes flWrapped = flValue - flLoop * Studio_FloorLanes((flValue + flLoop - flWrap) / flLoop);
		flValue = bLoops ? flWrapped : flValue;
	}
	StudioPoseLanes flEncoded = (flValue - flStart) / (flEnd - flStart);
	flEncoded = flEncoded < 0.0f ? StudioPoseLanes{} : flEncoded;
	flEncoded = 1.0f < flEncoded ? StudioPoseLanes{1.0f, 1.0f, 1.0f, 1.0f} : flEncoded;
	return flEnd == flStart ? StudioPoseLanes{} : flEncoded;
}

// Level values as whole numbers for the emitters' effects: truncated, held
// within the range the effect can carry, undefined values as 0.
#pragma once

#include <algorithm>
#include <cmath>

inline int EmitterWholeNumber(float value, int minValue, int maxValue)
{
	if (std::isnan(value))
		return 0;
	return static_cast<int>(std::clamp(value, static_cast<float>(minValue), static_cast<float>(maxValue)));
}

// What the smoke stack and the steam jet ask of the three values they divide
// by: puffs a second, speed and length of the jet. A value that is not a
// finite number above 0, or a speed and length whose quotients are not, would
// give puffs that never die or lifetimes that are no number, so such a jet
// emits nothing until all three are usable again.
#pragma once

#include <cmath>

inline bool JetParametersUsable(float flRate, float flSpeed, float flLength)
{
	const auto usable = [](float value) { return std::isfinite(value) && value > 0.0f; };
	return usable(flRate) && usable(flSpeed) && usable(flLength) && usable(flSpeed / flLength) &&
		   usable(flLength / flSpeed);
}

// Game time on the server's fixed 0.015 s ticks. Thinks are scheduled in whole
// ticks; the tick -1 means never and the tick 0 means not scheduled, and both
// keep that meaning through every conversion.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

constexpr int NEVER_THINK_TICK = -1;
constexpr int NOT_SCHEDULED_TICK = 0;
constexpr float NEVER_THINK_TIME = -1.0f;
constexpr double SERVER_TICK_SECONDS = 0.015;
constexpr double SERVER_TICKS_PER_SECOND = 66.666666666666671;

// time × 66.666… + 0.5, truncated, with no value set aside. Times beyond the
// range of a tick give the nearest tick in range; a time that is not a number 0.
inline int TimeToTickCount(float time)
{
	if (std::isnan(time))
		return 0;
	double ticks = static_cast<double>(time) * SERVER_TICKS_PER_SECOND + 0.5;
	if (ticks >= static_cast<double>(INT_MAX))
		return INT_MAX;
	if (ticks <= static_cast<double>(INT_MIN))
		return INT_MIN;
	return static_cast<int>(ticks);
}

// TimeToTickCount, where -1.0 (and a time that is not a number) is never.
inline int TimeToTicks(float time)
{
	if (time == NEVER_THINK_TIME || std::isnan(time))
		return NEVER_THINK_TICK;
	return TimeToTickCount(time);
}

// tick × 0.015; never (-1) stays -1.0.
inline float TicksToTime(int tick)
{
	if (tick == NEVER_THINK_TICK)
		return NEVER_THINK_TIME;
	return static_cast<float>(tick * SERVER_TICK_SECONDS);
}

#include "dlls/entities/network/networktimes.h"

#include "dlls/entities/think/thinktick.h"

#include <climits>
#include <cmath>

namespace
{
constexpr int TICK_BASE_STEP = 100;
constexpr int NETWORK_TIME_MASK = 0xFF;

// time × 66.666… + 0.5, truncated; times past the range of a tick give the
// nearest tick in range, and a time that is not a number tick 0.
int NetworkTick(float time)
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

int TickBase(int currentTick)
{
	return currentTick / TICK_BASE_STEP * TICK_BASE_STEP;
}

int Wrapped(int tick, int base)
{
	return static_cast<int>((static_cast<unsigned>(tick) - static_cast<unsigned>(base)) & NETWORK_TIME_MASK);
}
} // namespace

int SimulationTimeNetworkValue(float time, int currentTick)
{
	int tick = NetworkTick(time);
	int base = TickBase(currentTick);
	return tick < base ? 0 : Wrapped(tick, base);
}

int AnimTimeNetworkValue(float time, int currentTick)
{
	int tick = NetworkTick(time);
	int base = TickBase(currentTick);
	return static_cast<long long>(tick) < static_cast<long long>(base) - TICK_BASE_STEP ? 0 : Wrapped(tick, base);
}

/*
 * Turns entity times into 8-bit tick offsets from the last multiple of 100, and tells when that
 * multiple moves on.
 */
#include "dlls/entities/network/networktimes.h"

#include "dlls/entities/think/thinktick.h"

namespace
{
constexpr int TICK_BASE_STEP = 100;
constexpr int NETWORK_TIME_MASK = 0xFF;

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
	int tick = TimeToTickCount(time);
	int base = TickBase(currentTick);
	return tick < base ? 0 : Wrapped(tick, base);
}

int AnimTimeNetworkValue(float time, int currentTick)
{
	int tick = TimeToTickCount(time);
	int base = TickBase(currentTick);
	// At tick 1234 the base is 1200, so ticks from 1100 on are wrapped; long long keeps the
	// subtraction from overflowing.
	return static_cast<long long>(tick) < static_cast<long long>(base) - TICK_BASE_STEP ? 0 : Wrapped(tick, base);
}

bool StartsNetworkTimeBase(int currentTick)
{
	return currentTick > 0 && TickBase(currentTick) == currentTick;
}

// The 8-bit forms in which an entity's simulation and animation times go to the
// client: the time's tick counted from the last multiple of 100 ticks, so the
// client rebuilds the full tick from its own clock.
#pragma once

// 0 for a tick before the base.
int SimulationTimeNetworkValue(float time, int currentTick);
// Ticks up to 100 before the base are sent wrapped; earlier ones as 0.
int AnimTimeNetworkValue(float time, int currentTick);
// Whether the tick is the first of a new base: from it on, the times of
// entities that did not change are sent as other values.
bool StartsNetworkTimeBase(int currentTick);

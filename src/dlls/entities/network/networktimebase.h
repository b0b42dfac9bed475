// The engine encodes again only the entities marked changed; the sent
// simulation and animation times count from a base that moves on every 100
// ticks, so at each new base every entity is marked changed.
#pragma once

// Run each tick before the engine takes its snapshots.
void MarkEntitiesOnNewNetworkTimeBase(int currentTick);

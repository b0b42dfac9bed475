// What the spectator panels ask of the local player: how it observes and whom.
#pragma once

// The local player's observer mode; 0 without a local player or when it is not observing.
int LocalObserverMode();

// The entity index of the player the local player watches; 0 without a local player or a target.
int SpectatedPlayerIndex();

// The game layer's start of each server frame.
#pragma once

// Mirrors "mp_teamplay" into the global-variables block's teamplay flag unless
// the game is over; nothing while no such variable is registered.
void GameStartFrame();

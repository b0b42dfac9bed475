// The fall damage of a real fall: the player's fall speed (in its local data,
// where the movement keeps it) lowered by the speed a player survives unhurt
// (526.5), and 100 points per 396 units per second above it. The lowered speed
// is kept.
#pragma once

class CBasePlayer;

float RealisticFallDamage(CBasePlayer *pPlayer);

// The game's surface properties on the server: loaded at start-up from the
// surface manifest (surfacemanifest.h), and the sounds they name precached.
#pragma once

#include "game_shared/physics/surfacemanifest.h"

class IQPhysicsSurfaceProps;

namespace surfaceprops
{
// Precaches, as sound-script entries, the ten sounds each of the table's
// surfaces may name (steps, impacts, scrapes, bullet, rolling, breaking, straining).
void PrecacheSounds(const IQPhysicsSurfaceProps *pSurfaceProps);
} // namespace surfaceprops

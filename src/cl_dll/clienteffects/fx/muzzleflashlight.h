// "muzzleflash_light": when 0, muzzle flashes make no dynamic light. The
// effects' flashes and the animation code's muzzle-flash events read it.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar muzzleflash_light;

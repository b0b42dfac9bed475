/*
 * Defines the switch for muzzle-flash lights, on by default.
 */
#include "cl_dll/clienteffects/fx/muzzleflashlight.h"

ConVar muzzleflash_light("muzzleflash_light", "1", FCVAR_SAVED);

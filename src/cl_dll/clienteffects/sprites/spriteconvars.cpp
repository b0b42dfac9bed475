/*
 * Defines the sprite drawing switch, on by default and cheat-protected.
 */
#include "cl_dll/clienteffects/sprites/spriteconvars.h"

ConVar r_drawsprites("r_drawsprites", "1", FCVAR_CHEAT);

/*
 * Defines the glow overlays' console variables with their names and defaults.
 */
#include "cl_dll/view/glowoverlayconvars.h"

ConVar cl_sun_decay_rate("cl_sun_decay_rate", "0.05", FCVAR_CHEAT);
ConVar cl_ShowSunVectors("cl_ShowSunVectors", "0");

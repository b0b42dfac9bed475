// The glow overlays' console variables.
#pragma once

#include "ostrum1/convar/convar.h"

// Seconds a glow answered by lines of sight takes to fade fully in or out.
extern ConVar cl_sun_decay_rate;
// Registered for the sun's direction display; nothing reads it.
extern ConVar cl_ShowSunVectors;

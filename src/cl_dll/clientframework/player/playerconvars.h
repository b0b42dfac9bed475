// The client player's own settings.
#pragma once

#include "ostrum1/convar/convar.h"

// Whether players' custom sounds are played.
extern ConVar cl_customsounds;
// Seconds a pick-up stays in the HUD's history.
extern ConVar hud_drawhistory_time;

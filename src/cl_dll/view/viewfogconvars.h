// The fog override: with "fog_override" set, these replace the local player's
// world and sky-box fog values; -1 (and "-1 -1 -1") keeps the player's.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar fog_override;
extern ConVar fog_start;
extern ConVar fog_end;
extern ConVar fog_color;
extern ConVar fog_enable;
extern ConVar fog_startskybox;
extern ConVar fog_endskybox;
extern ConVar fog_colorskybox;
extern ConVar fog_enableskybox;

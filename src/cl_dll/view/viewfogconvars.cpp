/*
 * Defines the fog override variables with their defaults.
 */
#include "cl_dll/view/viewfogconvars.h"

ConVar fog_override("fog_override", "0", FCVAR_CHEAT);
ConVar fog_start("fog_start", "-1", FCVAR_NONE);
ConVar fog_end("fog_end", "-1", FCVAR_NONE);
ConVar fog_color("fog_color", "-1 -1 -1", FCVAR_NONE);
// Has no "keep" value: under "fog_override" it alone decides, so the default switches fog on even
// where the record has it off.
ConVar fog_enable("fog_enable", "1", FCVAR_NONE);
ConVar fog_startskybox("fog_startskybox", "-1", FCVAR_NONE);
ConVar fog_endskybox("fog_endskybox", "-1", FCVAR_NONE);
ConVar fog_colorskybox("fog_colorskybox", "-1 -1 -1", FCVAR_NONE);
ConVar fog_enableskybox("fog_enableskybox", "1", FCVAR_NONE);

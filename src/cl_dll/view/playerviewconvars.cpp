/*
 * Defines the console variables of the player's view with their starting values; default_fov alone
 * carries the cheat flag.
 */
#include "cl_dll/view/playerviewconvars.h"

ConVar default_fov("default_fov", "75", FCVAR_CHEAT);
ConVar cl_smooth("cl_smooth", "1", FCVAR_NONE, "Smooth view/eye origin after prediction errors");
// Bounded at both ends, 0.01 to 2 seconds, so the time cannot reach zero.
ConVar cl_smoothtime("cl_smoothtime", "0.1", FCVAR_NONE,
					 "Smooth client's view after prediction error over this many seconds", true, 0.01f, true, 2.0f);
ConVar spec_track("spec_track", "0", FCVAR_NONE, "Tracks an entity in spec mode");
ConVar zoom_sensitivity_ratio("zoom_sensitivity_ratio", "1.0", FCVAR_NONE,
							  "Additional mouse sensitivity scale factor applied when FOV is zoomed in.");

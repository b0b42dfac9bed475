/*
 * Defines the console variables that the view code reads for clipping, clearing, fades and pitch
 * drift, each with its default as text and its flags.
 */
#include "cl_dll/view/viewrenderconvars.h"

#include "ostrum1/convar/convar.h"

// Seconds of full-speed walking that DriftPitch must count up before the drift starts.
ConVar v_centermove("v_centermove", "0.15", FCVAR_NONE);
// Used twice by the drift: as its starting speed in degrees per second and as its gain per second.
// At 500, a drift that has run for 0.1 seconds moves at 550.
ConVar v_centerspeed("v_centerspeed", "500", FCVAR_NONE);
ConVar cl_leveloverview("cl_leveloverview", "0", FCVAR_CHEAT);
ConVar r_mapextents("r_mapextents", "16384", FCVAR_CHEAT,
					"Set the max dimension for the map.  This determines the far clipping plane");
ConVar gl_clear("gl_clear", "0", FCVAR_NONE);
ConVar r_farz("r_farz", "-1", FCVAR_CHEAT,
			  "Override the far clipping plane. -1 means to use the value in env_fog_controller.");
ConVar cl_demoviewoverride("cl_demoviewoverride", "0", FCVAR_NONE, "Override view during demo playback");
ConVar cl_overdraw_test("cl_overdraw_test", "0", FCVAR_CHEAT | FCVAR_NEVER_AS_STRING);
ConVar r_DoCovertTransitions("r_DoCovertTransitions", "1", FCVAR_NEVER_AS_STRING);
ConVar r_TransitionSensitivity("r_TransitionSensitivity", "6", FCVAR_NONE,
							   "Controls when LODs are changed. Lower numbers cause more overt LOD transitions.");
ConVar r_screenfademinsize("r_screenfademinsize", "0", FCVAR_NONE);
ConVar r_screenfademaxsize("r_screenfademaxsize", "0", FCVAR_NONE);

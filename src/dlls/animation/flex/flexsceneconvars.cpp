/*
 * Defines the console variables for scene events on actors: expression overrides start enabled,
 * and the two debug drawings start off and are saved.
 */
#include "dlls/animation/flex/flexsceneconvars.h"

#include "ostrum1/convar/convar.h"

ConVar scene_allowoverrides("scene_allowoverrides", "1", 0,
							"When playing back a choreographed scene, allow per-model expression overrides.");
ConVar scene_showlook("scene_showlook", "0", FCVAR_SAVED, "When playing back, show the directions of look events.");
ConVar scene_showmoveto("scene_showmoveto", "0", FCVAR_SAVED, "When moving, show the end location.");

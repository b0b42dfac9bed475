/*
 * Defines the console variables of the water views with their defaults: water drawn, refraction
 * and reflection on, nothing forced. Drawing water, the debugging print and the eye distance are
 * marked as cheats; the other five are not.
 */
#include "cl_dll/view/viewwaterconvars.h"

ConVar mat_drawwater("mat_drawwater", "1", FCVAR_CHEAT);
ConVar r_waterforceexpensive("r_waterforceexpensive", "0", FCVAR_NONE);
ConVar r_waterforcereflectentities("r_waterforcereflectentities", "0", FCVAR_NONE);
ConVar r_WaterDrawRefraction("r_WaterDrawRefraction", "1", FCVAR_NONE, "Enable water refraction");
ConVar r_WaterDrawReflection("r_WaterDrawReflection", "1", FCVAR_NONE, "Enable water reflection");
ConVar r_ForceWaterLeaf("r_ForceWaterLeaf", "1", FCVAR_NONE,
						"Enable for optimization to water - considers view in leaf under water for purposes of culling");
ConVar r_debugcheapwater("r_debugcheapwater", "0", FCVAR_CHEAT);
ConVar r_eyewaterepsilon("r_eyewaterepsilon", "7.0f", FCVAR_CHEAT);

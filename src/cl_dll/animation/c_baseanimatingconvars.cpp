// The console variables of the client's animated entities.
#include "cl_dll/animation/c_baseanimatingconvars.h"

ConVar cl_SetupAllBones("cl_SetupAllBones", "0");
ConVar r_sequence_debug("r_sequence_debug", "");
ConVar g_debug_ragdoll_visualize("g_debug_ragdoll_visualize", "0", FCVAR_CHEAT);
// At the default 600 a fully opaque ragdoll, alpha 255, is gone after about 0.43 seconds; a higher
// value shortens the fade and a lower one stretches it.
ConVar g_ragdoll_fadespeed("g_ragdoll_fadespeed", "600");
ConVar r_drawothermodels("r_drawothermodels", "1", FCVAR_CHEAT);
ConVar vcollide_wireframe("vcollide_wireframe", "0", FCVAR_CHEAT);
ConVar qcollide_wireframe("qcollide_wireframe", "0", FCVAR_CHEAT);

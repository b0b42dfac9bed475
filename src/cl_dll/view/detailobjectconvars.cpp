/*
 * Defines the console variables of the detail objects' distance fade and unlit drawing, with their
 * defaults.
 */
#include "cl_dll/view/detailobjectconvars.h"

ConVar cl_detaildist("cl_detaildist", "1200", FCVAR_NONE, "Distance at which detail props are no longer visible");
ConVar cl_detailfade("cl_detailfade", "400", FCVAR_NONE, "Distance across which detail props fade in");
ConVar mat_fullbright("mat_fullbright", "0", FCVAR_CHEAT);

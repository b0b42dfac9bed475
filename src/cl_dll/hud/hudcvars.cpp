/*
 * Defines the saved client setting for close captions, off by default.
 */
#include "cl_dll/hud/hudcvars.h"

ConVar closecaption("closecaption", "0", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "Enable close captioning.");

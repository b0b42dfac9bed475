/*
 * Defines the two monitor switches, both on unless set otherwise.
 */
#include "cl_dll/view/viewmonitorconvars.h"

ConVar cl_drawmonitors("cl_drawmonitors", "1", FCVAR_NONE);
ConVar cl_forcehighendmonitors("cl_forcehighendmonitors", "1", FCVAR_NONE);

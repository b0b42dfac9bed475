/*
 * Defines the pool's two console variables with their default values and flags.
 */
#include "cl_dll/clienteffects/tempents/tempentsconvars.h"

#include "ostrum1/convar/convar.h"

ConVar cl_ejectbrass("cl_ejectbrass", "1", 0);
ConVar func_break_max_pieces("func_break_max_pieces", "15", FCVAR_SAVED | FCVAR_SHARED_VALUE);

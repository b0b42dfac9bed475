// The per-axis speed cap; the world settings (gravity, friction, stopping
// speed, bounce) are shared with the client (game_shared/worldmovementconvars.cpp).
#include "dlls/entities/movement/movementconvars.h"

#include "ostrum1/convar/convar.h"

ConVar sv_maxvelocity("sv_maxvelocity", "3500", FCVAR_SHARED_VALUE,
					  "Maximum speed any ballistically moving object is allowed to attain per axis.");

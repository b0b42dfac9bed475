#include "dlls/entities/movement/movementconvars.h"

#include "ostrum1/convar/convar.h"

ConVar sv_gravity("sv_gravity", "600", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "World gravity.");
ConVar sv_stopspeed("sv_stopspeed", "100", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE,
					"Minimum stopping speed when on ground.");
ConVar sv_friction("sv_friction", "4", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "World friction.");
ConVar sv_bounce("sv_bounce", "0", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE,
				 "Bounce multiplier for when physically simulated objects collide with other objects.");
ConVar sv_maxvelocity("sv_maxvelocity", "3500", FCVAR_SHARED_VALUE,
					  "Maximum speed any ballistically moving object is allowed to attain per axis.");

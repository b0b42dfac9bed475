// The client's copies of the movement's world settings, which the client's
// movement reads; the engine gives them the server's values at connect. Gravity
// starts from its own default here ("800") until then.
#include "dlls/entities/movement/movementconvars.h"

#include "ostrum1/convar/convar.h"

ConVar sv_gravity("sv_gravity", "800", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "World gravity.");
ConVar sv_stopspeed("sv_stopspeed", "100", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE,
					"Minimum stopping speed when on ground.");
ConVar sv_friction("sv_friction", "4", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "World friction.");
ConVar sv_bounce("sv_bounce", "0", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE,
				 "Bounce multiplier for when physically simulated objects collide with other objects.");

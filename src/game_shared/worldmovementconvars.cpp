// The world settings the movement code reads, defined alike in both libraries
// so that the client's copies follow the server's. Only gravity's default
// differs: the client starts from "800" until the server's value arrives at
// connect.
#include "dlls/entities/movement/movementconvars.h"

#include "ostrum1/convar/convar.h"

namespace
{
#ifdef CLIENT_DLL
constexpr const char *GRAVITY_DEFAULT = "800";
#else
constexpr const char *GRAVITY_DEFAULT = "600";
#endif
} // namespace

ConVar sv_gravity("sv_gravity", GRAVITY_DEFAULT, FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "World gravity.");
ConVar sv_stopspeed("sv_stopspeed", "100", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE,
					"Minimum stopping speed when on ground.");
ConVar sv_friction("sv_friction", "4", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "World friction.");
ConVar sv_bounce("sv_bounce", "0", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE,
				 "Bounce multiplier for when physically simulated objects collide with other objects.");

/*
 * Defines the console variables that tune player movement, from acceleration and speed limits to
 * step height and view roll. Each object pairs a name with a default given as text and with flags,
 * most of them taken from the combinations at the top. Those combinations are compile-time
 * constants, so they are ready before the objects are constructed at library load. The client
 * build defines one variable more.
 */
#include "game_shared/movement/gamemovementconvars.h"

#include "ostrum1/convar/convar.h"

namespace
{
// The two combinations below extend this one, so a flag added here reaches every variable except
// sv_maxvelocity, which names its flag directly.
constexpr int SHARED_ANNOUNCED = FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE;
constexpr int SHARED_ANNOUNCED_SAVED = SHARED_ANNOUNCED | FCVAR_SAVED;
constexpr int SHARED_ANNOUNCED_CHEAT = SHARED_ANNOUNCED | FCVAR_CHEAT;
} // namespace

ConVar sv_noclipaccelerate("sv_noclipaccelerate", "5", SHARED_ANNOUNCED_SAVED);
ConVar sv_noclipspeed("sv_noclipspeed", "5", SHARED_ANNOUNCED_SAVED);
ConVar sv_specaccelerate("sv_specaccelerate", "5", SHARED_ANNOUNCED_SAVED);
ConVar sv_specspeed("sv_specspeed", "3", SHARED_ANNOUNCED_SAVED);
ConVar sv_specnoclip("sv_specnoclip", "1", SHARED_ANNOUNCED_SAVED);
ConVar sv_maxspeed("sv_maxspeed", "320", SHARED_ANNOUNCED);
ConVar sv_accelerate("sv_accelerate", "10", SHARED_ANNOUNCED);
ConVar sv_airaccelerate("sv_airaccelerate", "10", SHARED_ANNOUNCED);
ConVar sv_wateraccelerate("sv_wateraccelerate", "10", SHARED_ANNOUNCED);
ConVar sv_waterfriction("sv_waterfriction", "1", SHARED_ANNOUNCED);
ConVar sv_footsteps("sv_footsteps", "1", SHARED_ANNOUNCED, "Play footstep sound for players");
ConVar sv_rollspeed("sv_rollspeed", "200", SHARED_ANNOUNCED);
ConVar sv_rollangle("sv_rollangle", "0", SHARED_ANNOUNCED, "Max view roll angle");
ConVar sv_stepsize("sv_stepsize", "18", SHARED_ANNOUNCED);
ConVar r_JeepViewDampenFreq("r_JeepViewDampenFreq", "7.0", SHARED_ANNOUNCED_CHEAT);
ConVar r_JeepViewDampenDamp("r_JeepViewDampenDamp", "1.0", SHARED_ANNOUNCED_CHEAT);
ConVar r_JeepViewZHeight("r_JeepViewZHeight", "10.0", SHARED_ANNOUNCED_CHEAT);
#ifdef CLIENT_DLL
// The server defines its speed cap with the entities' movement; the client's
// copy is the movement's.
ConVar sv_maxvelocity("sv_maxvelocity", "3500", FCVAR_SHARED_VALUE,
					  "Maximum speed any ballistically moving object is allowed to attain per axis.");
#endif

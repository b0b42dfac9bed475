// The classes game code creates on the fly, precached at every level start
// although no entity of the level names them. Registered here in one place so
// the list runs them in a fixed order: the player, the spray can, then the
// flame that sets things alight.
#include "dlls/entities/util/precacheregistration.h"

namespace
{
PrecacheRegistration g_PrecacheEntityFlame(PrecacheEntityClass, "entityflame");
PrecacheRegistration g_PrecacheSprayCan(PrecacheEntityClass, "spraycan");
PrecacheRegistration g_PrecachePlayer(PrecacheEntityClass, "player");
} // namespace

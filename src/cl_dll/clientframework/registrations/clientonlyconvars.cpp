// Variables of the client library that no client code reads: the player's
// default team and class, which reach the server as client settings, the
// particle count display, and the leaf drawn alone, which is the console's.
#include "ostrum1/convar/convar.h"

namespace
{
ConVar showparticlecounts("showparticlecounts", "0", FCVAR_NONE, "Display number of particles drawn per frame");
ConVar cl_team("cl_team", "default", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "Default team when joining a game");
ConVar cl_class("cl_class", "default", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "Default class when joining a game");
ConVar cl_drawleaf("cl_drawleaf", "-1", FCVAR_CHEAT);
} // namespace

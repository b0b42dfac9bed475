/*
 * Defines console variables for multiplayer rules and server settings, each with its default as
 * text and flags that set how the console treats it.
 */
#include "dlls/gameinterface/gamerules/multiplayconvars.h"

#include "ostrum1/convar/convar.h"

ConVar mp_teamplay("mp_teamplay", "0", FCVAR_ANNOUNCE);
ConVar mp_fraglimit("mp_fraglimit", "0", FCVAR_ANNOUNCE);
ConVar mp_falldamage("mp_falldamage", "0", FCVAR_ANNOUNCE);
ConVar mp_weaponstay("mp_weaponstay", "0", FCVAR_ANNOUNCE);
ConVar mp_forcerespawn("mp_forcerespawn", "1", FCVAR_ANNOUNCE);
ConVar mp_footsteps("mp_footsteps", "1", FCVAR_ANNOUNCE);
ConVar mp_flashlight("mp_flashlight", "0", FCVAR_ANNOUNCE);
ConVar mp_autocrosshair("mp_autocrosshair", "1", FCVAR_ANNOUNCE);
ConVar decalfrequency("decalfrequency", "10", FCVAR_ANNOUNCE);
// The default holds two names in one string, separated by a semicolon.
ConVar mp_teamlist("mp_teamlist", "hgrunt;scientist", FCVAR_ANNOUNCE);
ConVar mp_teamoverride("mp_teamoverride", "1");
ConVar mp_defaultteam("mp_defaultteam", "0");
ConVar mp_allowNPCs("mp_allowNPCs", "1", FCVAR_ANNOUNCE);
ConVar suitvolume("suitvolume", "0.25", FCVAR_SAVED);
ConVar mapcyclefile("mapcyclefile", "mapcycle.txt");
ConVar servercfgfile("servercfgfile", "server.cfg");
ConVar lservercfgfile("lservercfgfile", "listenserver.cfg");
ConVar displaysoundlist("displaysoundlist", "0");
// The two true and number pairs bound the value to 1 to 120 seconds. As a shared value it starts
// from its default, 10, when the engine holds none at registration.
ConVar mp_chattime("mp_chattime", "10", FCVAR_SHARED_VALUE, "amount of time players can chat after the game is over",
				   true, 1.0f, true, 120.0f);
ConVar mp_friendlyfire("mp_friendlyfire", "0", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE);

// The console variables of multiplayer games: limits, damage, respawning,
// teams, the map cycle and the server's configuration files.
#pragma once

class ConVar;

extern ConVar mp_teamplay;
extern ConVar mp_fraglimit;
extern ConVar mp_falldamage;
extern ConVar mp_weaponstay;
extern ConVar mp_forcerespawn;
extern ConVar mp_footsteps;
extern ConVar mp_flashlight;
extern ConVar mp_autocrosshair;
extern ConVar decalfrequency;
extern ConVar mp_teamlist;
extern ConVar mp_teamoverride;
extern ConVar mp_defaultteam;
extern ConVar mp_allowNPCs;
extern ConVar suitvolume;
extern ConVar mapcyclefile;
extern ConVar servercfgfile;
extern ConVar lservercfgfile;
extern ConVar displaysoundlist;
extern ConVar mp_chattime;
// Whether team mates hurt each other (and are rewound for each other).
extern ConVar mp_friendlyfire;

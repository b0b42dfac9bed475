// The console variables of scene events on actors.
#pragma once

class ConVar;

extern ConVar scene_allowoverrides;
extern ConVar scene_showlook;
extern ConVar scene_showmoveto;

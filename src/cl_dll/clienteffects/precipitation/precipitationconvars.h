// The console variables that tune rain and snow: the shared wind, where and how
// densely drops are made, how they move and how their streaks look.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar cl_winddir;
extern ConVar cl_windspeed;
extern ConVar r_RainSplashPercentage;
extern ConVar r_RainHack;
extern ConVar r_RainRadius;
extern ConVar r_RainSideVel;
extern ConVar r_RainSimulate;
extern ConVar r_DrawRain;
extern ConVar r_RainProfile;
extern ConVar r_raindensity;
extern ConVar r_rainwidth;
extern ConVar r_rainlength;
extern ConVar r_rainspeed;
extern ConVar r_rainalpha;
extern ConVar r_rainalphapow;

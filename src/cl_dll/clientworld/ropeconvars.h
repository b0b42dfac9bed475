// The console variables of ropes: drawing, subdivision, world collision, the
// shaking cheat, wind distance and the look of the smoothed strip. The batch
// switch "r_ropebatch" is the view's (viewrendersceneconvars.h).
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar rope_shake;
extern ConVar rope_drawlines;
extern ConVar rope_subdiv;
extern ConVar rope_collide;
extern ConVar rope_smooth;
extern ConVar rope_smooth_enlarge;
extern ConVar rope_smooth_minwidth;
extern ConVar rope_smooth_minalpha;
extern ConVar rope_smooth_maxalphawidth;
extern ConVar rope_smooth_maxalpha;
extern ConVar r_drawropes;
extern ConVar r_ropetranslucent;
extern ConVar rope_wind_dist;
extern ConVar rope_averagelight;

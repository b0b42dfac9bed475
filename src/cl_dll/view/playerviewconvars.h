// The settings of the player's view: the default field of view, smoothing
// after prediction errors, the entity an observer tracks and the mouse scale
// while zoomed.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar default_fov;
extern ConVar cl_smooth;
extern ConVar cl_smoothtime;
extern ConVar spec_track;
extern ConVar zoom_sensitivity_ratio;

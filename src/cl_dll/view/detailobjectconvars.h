// The console variables of detail objects.
#pragma once

#include "ostrum1/convar/convar.h"

// Where detail props are gone, and the band before it across which they fade.
extern ConVar cl_detaildist;
extern ConVar cl_detailfade;
// 1 draws every detail object unlit, at full brightness.
extern ConVar mat_fullbright;

// The switches of the water views: whether water is drawn, forced expensive,
// reflected and refracted, how the water leaf is used for culling, the
// decision's debugging print and the distance kept between eye and water.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar mat_drawwater;
extern ConVar r_waterforceexpensive;
extern ConVar r_waterforcereflectentities;
extern ConVar r_WaterDrawRefraction;
extern ConVar r_WaterDrawReflection;
extern ConVar r_ForceWaterLeaf;
extern ConVar r_debugcheapwater;
extern ConVar r_eyewaterepsilon;

// The console variables the client's shadow manager reads.
#pragma once

#include "ostrum1/convar/convar.h"

// Zero stops every silhouette from being drawn.
extern ConVar r_shadows;
// Switches silhouette shadows on and off; blobs stand in while off.
extern ConVar r_shadowrendertotexture;
// How many silhouettes may be redrawn a frame.
extern ConVar r_shadowmaxrendered;
// Draws each flashlight's frustum as red debug lines.
extern ConVar r_flashlightdrawfrustum;
// Hands flashlights to the leaf system, so that the models they reach receive them.
extern ConVar r_flashlightmodels;

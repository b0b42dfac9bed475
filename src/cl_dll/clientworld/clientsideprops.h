// The client's own props from the level's entity text: the console variables
// that switch and cap client-side props, and the scan that makes every
// "prop_physics_multiplayer" of the text a client-side prop.
#pragma once

#include "ostrum1/convar/convar.h"

// "cl_phys_props_enable": client-side props are made from the level's text when nonzero.
extern ConVar cl_phys_props_enable;
// "cl_phys_props_max": the most client-side props made on request.
extern ConVar cl_phys_props_max;
// "r_propsmaxdist": where props without a fade distance of their own end fading.
extern ConVar r_propsmaxdist;

// Makes a client-side prop of every "prop_physics_multiplayer" block and skips
// the others; a prop that does not stay client side is released at once.
// Text that is not a list of blocks, or a block without a class name, is
// reported and ends the scan. These props do not count against the cap.
void MapEntity_ParseAllEntities(const char *pszEntityText);

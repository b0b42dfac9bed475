// The "fire_" console variables that tune how fires absorb, grow, spread heat,
// take cooling and hurt what stands in them.
#pragma once

#include "ostrum1/convar/convar.h"

// Upper bound of a fire's absorb pool after cooling.
extern ConVar fire_maxabsorb;
// Absorb units spent per unit of incoming heat.
extern ConVar fire_absorbrate;
// Cooling per extinguishing call, times (1 - rate).
extern ConVar fire_extscale;
// Absorb pool gained per unit of cooling.
extern ConVar fire_extabsorb;
// Share of a fire's output heat passed on to its neighbours.
extern ConVar fire_heatscale;
// Scale of the heat an already burning fire takes from outside.
extern ConVar fire_incomingheatscale;
// Damage per unit of output heat.
extern ConVar fire_dmgscale;
// Damage added to every hit.
extern ConVar fire_dmgbase;
// Speed of growth toward the maximum heat.
extern ConVar fire_growthrate;
// Seconds between damage ticks; also multiplies the damage.
extern ConVar fire_dmginterval;

/*
 * Defines the fire tuning variables with their defaults; fire.cpp reads all but fire_extscale at
 * each use, so changes reach fires that already burn.
 */
#include "dlls/effects/fire/fireconvars.h"

ConVar fire_maxabsorb("fire_maxabsorb", "50", 0);
ConVar fire_absorbrate("fire_absorbrate", "3", 0);
ConVar fire_extscale("fire_extscale", "12", 0);
ConVar fire_extabsorb("fire_extabsorb", "5", 0);
ConVar fire_heatscale("fire_heatscale", "1.0", 0);
ConVar fire_incomingheatscale("fire_incomingheatscale", "0.1", 0);
ConVar fire_dmgscale("fire_dmgscale", "0.1", 0);
ConVar fire_dmgbase("fire_dmgbase", "1", 0);
ConVar fire_growthrate("fire_growthrate", "1.0", 0);
ConVar fire_dmginterval("fire_dmginterval", "1.0", 0);

#include "dlls/game/weapons/baseqdcombatweapon.h"

#include "dlls/entities/mapload/entityfactory.h"

LINK_ENTITY_TO_CLASS(baseqdcombatweapon, CBaseQDCombatWeapon);

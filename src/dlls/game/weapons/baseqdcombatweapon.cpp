#include "dlls/game/weapons/baseqdcombatweapon.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(baseqdcombatweapon, CBaseQDCombatWeapon);

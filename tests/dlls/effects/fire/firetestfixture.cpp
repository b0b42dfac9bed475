/*
 * Makes the damage-counting box creatable by the class name "fire_target".
 */
#include "firetestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(fire_target, CDamageTarget);

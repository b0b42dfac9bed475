/*
 * Registers the two damage test entities under their creation names.
 */
#include "damagetarget.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(test_damage_target, CDamageTarget);
ENTITY_FACTORY(test_damage_filter, CTestDamageFilter);

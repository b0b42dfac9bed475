#include "damagetarget.h"

#include "dlls/entities/mapload/entityfactory.h"

LINK_ENTITY_TO_CLASS(test_damage_target, CDamageTarget);
LINK_ENTITY_TO_CLASS(test_damage_filter, CTestDamageFilter);

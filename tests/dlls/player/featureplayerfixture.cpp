/*
 * Registers CFeatureTestPlayer under test_feature_player, the class name FeaturePlayerTest::SetUp
 * creates in slot 1.
 */
#include "featureplayerfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(test_feature_player, CFeatureTestPlayer);

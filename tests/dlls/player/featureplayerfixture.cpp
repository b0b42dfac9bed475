#include "featureplayerfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

LINK_ENTITY_TO_CLASS(test_feature_player, CFeatureTestPlayer);

#include "movementtestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

LINK_ENTITY_TO_CLASS(test_move_player, CMoveTestPlayer);

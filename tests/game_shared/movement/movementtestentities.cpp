/*
 * Registers the player entity that MovementTest creates by class name.
 */
#include "movementtestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(test_move_player, CMoveTestPlayer);

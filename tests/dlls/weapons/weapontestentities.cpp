/*
 * Ties four class names to the test classes, so fixtures can create them by name.
 */
#include "weapontestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(test_combat_character, CTestCombatCharacter);
ENTITY_FACTORY(weapon_combattest, CTestCombatWeapon);
ENTITY_FACTORY(test_combat_player, CTestCombatPlayer);
ENTITY_FACTORY(test_weapon_npc, CTestWeaponNPC);

#include "weapontestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"

LINK_ENTITY_TO_CLASS(test_combat_character, CTestCombatCharacter);
LINK_ENTITY_TO_CLASS(weapon_combattest, CTestCombatWeapon);
LINK_ENTITY_TO_CLASS(test_combat_player, CTestCombatPlayer);
LINK_ENTITY_TO_CLASS(test_weapon_npc, CTestWeaponNPC);

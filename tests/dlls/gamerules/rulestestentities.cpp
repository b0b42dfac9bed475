/*
 * Registers the class names by which the rules tests create their targets, players and proxy.
 */
#include "rulestestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/gamerules/gamerulesproxy.h"

ENTITY_FACTORY(test_rules_target, CRulesDamageTarget);
ENTITY_FACTORY(test_rules_player, CBasePlayer);
ENTITY_FACTORY(test_rules_proxy, CGameRulesProxy);

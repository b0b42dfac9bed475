#include "rulestestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/gamerules/gamerulesproxy.h"

LINK_ENTITY_TO_CLASS(test_rules_target, CRulesDamageTarget);
LINK_ENTITY_TO_CLASS(test_rules_player, CBasePlayer);
LINK_ENTITY_TO_CLASS(test_rules_proxy, CGameRulesProxy);

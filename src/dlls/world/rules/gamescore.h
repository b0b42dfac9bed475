// The simple rule entities: "game_score" adds its points to the activating
// player (or its teammates), "game_end" ends the game through the game rules,
// "game_player_team" moves the activating player to another team.
#pragma once

#include "dlls/world/rules/ruleentity.h"

class CGameScore : public CRulePointEntity
{
public:
	CLASS_ALIASES(CGameScore, CRulePointEntity);

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
};

class CGameEnd : public CRulePointEntity
{
public:
	CLASS_ALIASES(CGameEnd, CRulePointEntity);
	DATADESC_DECLARE();

	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void InputEndGame(inputparams_t &params);
};

class CGamePlayerTeam : public CRulePointEntity
{
public:
	CLASS_ALIASES(CGamePlayerTeam, CRulePointEntity);

	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
};

// The simple rule entities: "game_score" adds its points to the activating
// player (or its teammates), "game_end" ends the game through the game rules,
// "game_player_team" moves the activating player to another team.
#pragma once

#include "dlls/world/rules/ruleentity.h"

class CGameScore : public CRulePointEntity
{
public:
	CLASS_ALIASES(CGameScore, CRulePointEntity);

	// Spawn flags.
	// Allows a negative total.
	static constexpr int kScoreFlagNegative = 0x1;
	// Awards the points to the activator's teammates.
	static constexpr int kScoreFlagTeam = 0x2;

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

	// Spawn flags.
	// Removes itself after its use.
	static constexpr int kPlayerTeamFlagFireOnce = 0x1;
	// Kills the player on the change.
	static constexpr int kPlayerTeamFlagKill = 0x2;
	// Gibs the player on the change.
	static constexpr int kPlayerTeamFlagGib = 0x4;

	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
};

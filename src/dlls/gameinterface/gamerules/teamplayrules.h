// CTeamplayRules: a multiplayer game of named teams whose members' frags make
// the team's score; team-mates do not hurt or aim at each other.
#pragma once

#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/teamtable.h"

class CTeamplayRules : public CMultiplayRules
{
public:
	// Takes the team list from "mp_teamlist".
	CTeamplayRules();

	void Precache() override;
	void Think() override;
	bool TeamplayEnabled() override { return true; }
	const char *GetGameDescription() override { return "Teamplay"; }

	void InitHUD(CBasePlayer *pPlayer) override;
	void ClientDisconnected(entityslot_t *pClient) override;
	// Besides the base's commands, a menu selection is taken and ignored.
	bool ClientCommand(const char *pszCommand, CBasePlayer *pPlayer) override;
	bool PlayerCanTakeDamage(CBasePlayer *pPlayer, CBaseEntity *pAttacker) override;
	bool ShouldAutoAim(CBasePlayer *pPlayer, CBaseEntity *pTarget) override;

	int PointsForKill(CBasePlayer *pAttacker, CBasePlayer *pKilled) override;
	void PlayerKilled(CBasePlayer *pVictim, const CTakeDamageInfo &info) override;
	void DeathNotice(CBasePlayer *pVictim, const CTakeDamageInfo &info) override;

	const char *GetTeamID(CBaseEntity *pEntity) override;
	int PlayerRelationship(CBaseEntity *pPlayer, CBaseEntity *pTarget) override;
	int GetTeamIndex(const char *pszTeamName) override;
	const char *GetIndexedTeamName(int index) override;
	bool IsValidTeam(const char *pszTeamName) override;
	void ChangePlayerTeam(CBasePlayer *, const char *, bool, bool) override {}
	const char *GetPlayerTeamChoice(CBasePlayer *pPlayer) override;

	// Rebuilds the team table from the team list and the players' frags.
	void RecountTeams();

	bool m_DisableDeathMessages = false;
	bool m_DisableDeathPenalty = false;
	bool m_bTeamLimit = false;
	char m_szTeamList[512] = {};
};

// The teams of the running teamplay game.
CTeamTable &TeamplayTeams();

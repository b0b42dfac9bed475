/*
 * Turns a use of the entity into points, a team change or the end of the game. Each Use asks
 * CanFireForActivator first, so a master that refuses the activator leaves the game as it was.
 * Score and team change act on the activator and so need a player; ending the game needs only the
 * game rules.
 */
#include "dlls/world/rules/gamescore.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/player/baseplayer.h"
#include "qstdlib/strtools.h"

#include <cstdlib>

ENTITY_FACTORY(game_score, CGameScore);
ENTITY_FACTORY(game_end, CGameEnd);
ENTITY_FACTORY(game_player_team, CGamePlayerTeam);

DATADESC_BEGIN(CGameEnd)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EndGame", InputEndGame),
DATADESC_END(CGameEnd)

bool CGameScore::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "points") == 0)
	{
		// The base describes m_Score without a key name, so the key is read here; text that is no
		// number gives 0.
		m_Score = std::atoi(pszValue);
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CGameScore::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (!CanFireForActivator(pActivator) || !pActivator || !pActivator->IsPlayer())
		return;
	CBasePlayer *pPlayer = static_cast<CBasePlayer *>(pActivator);
	const bool bAllowNegative = HasSpawnFlags(kScoreFlagNegative);
	if (HasSpawnFlags(kScoreFlagTeam))
		pPlayer->AwardPointsToTeammates(m_Score, bAllowNegative);
	else
		pPlayer->AwardPoints(m_Score, bAllowNegative);
}

void CGameEnd::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (CanFireForActivator(pActivator) && g_pGameRules)
		g_pGameRules->EndMultiplayerGame();
}

void CGameEnd::InputEndGame(inputparams_t &)
{
	// The input ends the game without asking the master, unlike Use.
	if (g_pGameRules)
		g_pGameRules->EndMultiplayerGame();
}

void CGamePlayerTeam::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (!CanFireForActivator(pActivator))
		return;
	if (pActivator && pActivator->IsPlayer() && g_pGameRules)
	{
		// Only the first entity found by the target name counts: unless it is a game_team_master
		// whose number gives a team, the player stays put.
		CBaseEntity *pTeamMaster = gEntList.FindEntityByName(nullptr, STRING(m_target), pActivator);
		CTeam *pTeam = pTeamMaster && pTeamMaster->ClassMatches("game_team_master")
						   ? GetGlobalTeam(pTeamMaster->GetTeamNumber())
						   : nullptr;
		if (pTeam)
			g_pGameRules->ChangePlayerTeam(static_cast<CBasePlayer *>(pActivator), pTeam->GetName(),
										   HasSpawnFlags(kPlayerTeamFlagKill), HasSpawnFlags(kPlayerTeamFlagGib));
	}
	// Reached also when no team was found, so one permitted use spends the entity; a refused use
	// returned above.
	if (HasSpawnFlags(kPlayerTeamFlagFireOnce))
		UTIL_Remove(this);
}

/*
 * Scores a multiplayer game by team and keeps team-mates from hurting or aiming at each other. Two
 * stores work side by side: the global CTeam list gives a player's team name by team number, which
 * decides who are mates, while g_TeamTable, searched by name, holds the summed frags. RecountTeams
 * rebuilds that table when a player's HUD starts and after a death, and Think compares its sums
 * with the frag limit. The mate checks go through g_pGameRules, so a derived class that overrides
 * PlayerRelationship changes damage, aiming, points and death notices together.
 */
#include "dlls/gameinterface/gamerules/teamplayrules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

REGISTER_GAMERULES_CLASS(CTeamplayRules);

namespace
{
// Outlives any one rules object; its contents belong to the last Recount, so scores are as old as
// that call.
CTeamTable g_TeamTable;

bool AreTeamMates(CBaseEntity *pA, CBaseEntity *pB)
{
	// Without running rules nobody is a mate, and the callers fall back to treating the pair as
	// strangers.
	return g_pGameRules && g_pGameRules->PlayerRelationship(pA, pB) == 1;
}
} // namespace

CTeamTable &TeamplayTeams()
{
	return g_TeamTable;
}

CTeamplayRules::CTeamplayRules()
{
	// The list is copied once here, so a later change of "mp_teamlist" does not reach these rules.
	// Text beyond 511 characters is cut.
	Q_strncpy(m_szTeamList, mp_teamlist.GetString(), sizeof(m_szTeamList));
}

void CTeamplayRules::Precache()
{
	for (int i = 0; i < GetNumberOfTeams(); ++i)
		GetGlobalTeam(i)->Precache();
}

void CTeamplayRules::Think()
{
	CMultiplayRules::Think();
	if (g_bIsGameOver)
	{
		CMultiplayRules::Think();
		return;
	}
	if (TimeLimitReached())
	{
		ChangeLevel();
		return;
	}
	// A limit of 0 means no limit. Otherwise the team's sum counts, not one player's frags: with a
	// limit of 50, members at 30 and 20 end the level.
	int fragLimit = mp_fraglimit.GetInt();
	if (fragLimit == 0)
		return;
	for (int i = 0; i < g_TeamTable.Count(); ++i)
	{
		if (g_TeamTable.At(i).m_iScore >= fragLimit)
		{
			ChangeLevel();
			return;
		}
	}
}

void CTeamplayRules::InitHUD(CBasePlayer *pPlayer)
{
	GetPlayerTeamChoice(pPlayer);
	RecountTeams();
}

bool CTeamplayRules::ClientCommand(const char *pszCommand, CBasePlayer *pPlayer)
{
	if (CMultiplayRules::ClientCommand(pszCommand, pPlayer))
		return true;
	return pszCommand && Q_stricmp(pszCommand, "menuselect") == 0;
}

void CTeamplayRules::ClientDisconnected(entityslot_t *pClient)
{
	// The global list is in team-number order, so the number serves as its position. The player
	// leaves the team's list before the base handles the disconnect, and a number without a team
	// skips this step.
	CBasePlayer *pPlayer = ToBasePlayer(EntityFromEdict(pClient));
	if (pClient && pPlayer)
	{
		if (CTeam *pTeam = GetGlobalTeam(pPlayer->GetTeamNumber()))
		{
			pTeam->RemovePlayer(pPlayer);
			pPlayer->ChangeTeam(0);
		}
	}
	CMultiplayRules::ClientDisconnected(pClient);
}

bool CTeamplayRules::PlayerCanTakeDamage(CBasePlayer *pPlayer, CBaseEntity *pAttacker)
{
	// Damage a player does to himself passes whatever "mp_friendlyfire" says, because the attacker
	// is compared with the victim first.
	if (pAttacker && pAttacker != pPlayer && AreTeamMates(pPlayer, pAttacker) &&
		!mp_friendlyfire.GetBool())
		return false;
	return true;
}

bool CTeamplayRules::ShouldAutoAim(CBasePlayer *pPlayer, CBaseEntity *pTarget)
{
	return !(pTarget && pTarget->IsPlayer() && AreTeamMates(pPlayer, pTarget));
}

int CTeamplayRules::PointsForKill(CBasePlayer *pAttacker, CBasePlayer *pKilled)
{
	if (!pKilled)
		return 0;
	if (pAttacker && pAttacker != pKilled && AreTeamMates(pAttacker, pKilled))
		return -1;
	return 1;
}

void CTeamplayRules::PlayerKilled(CBasePlayer *pVictim, const CTakeDamageInfo &info)
{
	if (m_DisableDeathPenalty)
		return;
	// The recount must follow the base, so that any frags it changes are in the new sums.
	// m_DisableDeathPenalty skips both.
	CMultiplayRules::PlayerKilled(pVictim, info);
	RecountTeams();
}

void CTeamplayRules::DeathNotice(CBasePlayer *pVictim, const CTakeDamageInfo &info)
{
	if (m_DisableDeathMessages)
		return;
	CBaseEntity *pKiller = info.GetAttacker();
	// A team kill sends its own event and returns, since going on to the base would announce the
	// same death again.
	if (pKiller && pKiller->IsPlayer() && pKiller != pVictim && AreTeamMates(pVictim, pKiller))
	{
		if (IGameEvent *pEvent = CreateGameRulesEvent("player_death"))
		{
			pEvent->SetInt("killer", ToBasePlayer(pKiller)->GetUserID());
			pEvent->SetInt("victim", pVictim->GetUserID());
			pEvent->SetInt("priority", 10);
			FireGameRulesEvent(pEvent);
		}
		return;
	}
	CMultiplayRules::DeathNotice(pVictim, info);
}

const char *CTeamplayRules::GetTeamID(CBaseEntity *pEntity)
{
	if (!pEntity || !pEntity->edict())
		return "";
	return TeamNameOf(pEntity);
}

int CTeamplayRules::PlayerRelationship(CBaseEntity *pPlayer, CBaseEntity *pTarget)
{
	if (!pPlayer || !pTarget || !pPlayer->IsPlayer() || !pTarget->IsPlayer())
		return 0;
	const char *pszTeam = GetTeamID(pPlayer);
	// Names are compared, not numbers, and without regard to case. The test for an empty name
	// comes first, because two players without a team name would otherwise match and become mates.
	return pszTeam[0] && Q_stricmp(pszTeam, GetTeamID(pTarget)) == 0 ? 1 : 0;
}

int CTeamplayRules::GetTeamIndex(const char *pszTeamName)
{
	return g_TeamTable.IndexOf(pszTeamName);
}

const char *CTeamplayRules::GetIndexedTeamName(int index)
{
	// At does not check its index, so the range is checked here.
	if (index < 0 || index >= g_TeamTable.Count())
		return "";
	return g_TeamTable.At(index).m_szName;
}

bool CTeamplayRules::IsValidTeam(const char *pszTeamName)
{
	// Without a team limit any name passes, even one that is not in the table.
	return !m_bTeamLimit || g_TeamTable.IndexOf(pszTeamName) >= 0;
}

const char *CTeamplayRules::GetPlayerTeamChoice(CBasePlayer *pPlayer)
{
	if (pPlayer && pPlayer->IsNetClient() && g_pEngineServer)
		return g_pEngineServer->GetClientConVarValue(pPlayer->entindex(), "cl_team");
	return "default";
}

void CTeamplayRules::RecountTeams()
{
	auto getMember = [](int index, CTeamTable::Member &member) {
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (!pPlayer)
			return false;
		member.m_pszTeamName = TeamNameOf(pPlayer);
		member.m_iFrags = pPlayer->m_iFrags;
		return true;
	};
	// Slots run from 1 to MaxClients, and the callback returns false for a slot without a player.
	// m_bTeamLimit goes by reference because Recount clears it when the list names fewer than two
	// teams.
	g_TeamTable.Recount(m_szTeamList, m_bTeamLimit, getMember, MaxClients());
}

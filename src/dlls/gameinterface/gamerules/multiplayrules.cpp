/*
 * Runs a multiplayer game from start to map change. Construction loads the skill data and then a
 * server configuration file; after that Think checks the limits, and GoToIntermission sets
 * g_bIsGameOver and an end time. That flag switches Think from checking limits to waiting for
 * ChangeLevel, and makes PlayerThink discard input. Kills reach the score through PlayerKilled,
 * which shares GetDeathScorer with DeathNotice so that the announced killer and the credited one
 * agree.
 */
#include "dlls/gameinterface/gamerules/multiplayrules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/files.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/falldamage.h"
#include "dlls/gameinterface/gamerules/mapcycle.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/gamerules/scorer.h"
#include "dlls/gameinterface/voicegamemgr.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <string>

// InitGameRules finds the class by name, so the registered name must stay equal to the string
// GameRulesClassForMode returns.
REGISTER_GAMERULES_CLASS(CMultiplayRules);

namespace
{
// Fall damage in a game without realistic falls.
constexpr float DEFAULT_FALL_DAMAGE = 10.0f;
// Footsteps are heard above this horizontal speed.
constexpr float FOOTSTEP_SPEED = 220.0f;

// ServerExecute runs the queued command at once, so the file's settings hold when this returns. An
// empty name runs nothing.
void ExecConfigFile(const char *pszFileName)
{
	if (!pszFileName[0] || !g_pEngineServer)
		return;
	char command[256];
	Q_snprintf(command, sizeof(command), "exec %s\n", pszFileName);
	g_pEngineServer->ServerCommand(command);
	g_pEngineServer->ServerExecute();
}
} // namespace

CMultiplayRules::CMultiplayRules()
{
	// A virtual call in a constructor stops at this class, so a derived class's override does not
	// run here. The configuration file comes afterwards and can therefore override skill values.
	RefreshSkillData(true);
	if (g_pEngineServer && g_pEngineServer->IsDedicatedServer())
	{
		Msg("Executing dedicated server config file\n");
		ExecConfigFile(servercfgfile.GetString());
	}
	else
	{
		Msg("Executing listen server config file\n");
		ExecConfigFile(lservercfgfile.GetString());
	}
}

void CMultiplayRules::RefreshSkillData(bool forceUpdate)
{
	CGameRules::RefreshSkillData(forceUpdate);
	// Set after the base call, which executes skill.cfg immediately, so 30 replaces a value from
	// that file. It is also set when the base returns early.
	SetConVarIfPresent("sk_suitcharger", "30");
}

bool CMultiplayRules::TimeLimitReached() const
{
	// The variable is in minutes and the clock in seconds: 20 gives 1200. Zero means no limit.
	float timeLimit = ConVarValueOrZero("mp_timelimit") * 60.0f;
	return timeLimit != 0.0f && timeLimit <= CurrentTime();
}

void CMultiplayRules::Think()
{
	// Runs before the game-over check so that voice and skill level keep updating during the
	// intermission.
	SharedThinkStep();
	if (g_bIsGameOver)
	{
		if (CurrentTime() >= m_flIntermissionEndTime)
			ChangeLevel();
		return;
	}
	if (TimeLimitReached())
	{
		GoToIntermission();
		return;
	}
	int fragLimit = mp_fraglimit.GetInt();
	if (fragLimit == 0)
		return;
	// Client slots start at 1 because entity index 0 is the world; empty slots give null and are
	// skipped.
	for (int index = 1; index <= MaxClients(); ++index)
	{
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (pPlayer && pPlayer->m_iFrags >= fragLimit)
		{
			GoToIntermission();
			return;
		}
	}
}

bool CMultiplayRules::FlashlightAllowed()
{
	return mp_flashlight.GetInt() != 0;
}

void CMultiplayRules::ClientDisconnected(entityslot_t *pClient)
{
	CBasePlayer *pPlayer = ToBasePlayer(EntityFromEdict(pClient));
	if (!pClient || !pPlayer)
		return;
	// Fired before the items are removed and the connected flag is cleared.
	FireTargets("game_playerleave", pPlayer, pPlayer, USEMODE_TOGGLE, 0.0f);
	pPlayer->RemoveAllItems(true);
	pPlayer->RemoveViewModels();
	pPlayer->SetConnected(false);
}

float CMultiplayRules::PlayerFallDamage(CBasePlayer *pPlayer)
{
	// Only the value 1 selects realistic damage; 0 or 2 both give the fixed 10.
	return mp_falldamage.GetInt() == 1 ? RealisticFallDamage(pPlayer) : DEFAULT_FALL_DAMAGE;
}

void CMultiplayRules::PlayerSpawn(CBasePlayer *pPlayer)
{
	pPlayer->EquipSuit();
	// Each search resumes after the entity found last, so every equip entity in the level touches
	// the player.
	for (CBaseEntity *pEquip = gEntList.FindEntityByClassname(nullptr, "game_player_equip"); pEquip;
		 pEquip = gEntList.FindEntityByClassname(pEquip, "game_player_equip"))
		pEquip->Touch(pPlayer);
}

void CMultiplayRules::PlayerThink(CBasePlayer *pPlayer)
{
	if (!g_bIsGameOver)
		return;
	pPlayer->m_nButtons = 0;
	pPlayer->m_afButtonPressed = 0;
	pPlayer->m_afButtonReleased = 0;
}

float CMultiplayRules::PlayerSpawnTime(CBasePlayer *)
{
	return CurrentTime();
}

bool CMultiplayRules::AllowAutoTargetCrosshair()
{
	return mp_autocrosshair.GetInt() != 0;
}

CBasePlayer *CMultiplayRules::GetDeathScorer(CBaseEntity *pKiller, CBaseEntity *pInflictor)
{
	// The killer is asked first, as a player and then as an IScorer; the inflictor counts only if
	// the killer is neither. An IScorer killer's answer is final, even when null.
	if (pKiller)
	{
		if (pKiller->Classify() == CLASS_PLAYER)
			return ToBasePlayer(pKiller);
		if (auto *pScorer = dynamic_cast<IScorer *>(pKiller))
			return pScorer->GetScorer();
	}
	if (auto *pScorer = dynamic_cast<IScorer *>(pInflictor))
		return pScorer->GetScorer();
	return nullptr;
}

void CMultiplayRules::PlayerKilled(CBasePlayer *pVictim, const CTakeDamageInfo &info)
{
	DeathNotice(pVictim, info);
	pVictim->m_iDeaths = SaturatedSum(pVictim->m_iDeaths, 1);
	FireTargets("game_playerdie", pVictim, pVictim, USEMODE_TOGGLE, 0.0f);
	CBasePlayer *pScorer = GetDeathScorer(info.GetAttacker(), info.GetInflictor());
	// A kill by another player earns PointsForKill, while suicide or a death without a scorer
	// costs the victim one frag: 3 becomes 2, and 0 becomes -1.
	if (pScorer && pScorer != pVictim)
	{
		pScorer->m_iFrags = SaturatedSum(pScorer->m_iFrags, PointsForKill(pScorer, pVictim));
		pScorer->m_flNextDecalTime = CurrentTime();
		FireTargets("game_playerkill", pScorer, pScorer, USEMODE_TOGGLE, 0.0f);
	}
	else
		pVictim->m_iFrags = SaturatedSum(pVictim->m_iFrags, -1);
}

void CMultiplayRules::DeathNotice(CBasePlayer *pVictim, const CTakeDamageInfo &info)
{
	CBasePlayer *pScorer = GetDeathScorer(info.GetAttacker(), info.GetInflictor());
	if (IGameEvent *pEvent = CreateGameRulesEvent("player_death"))
	{
		pEvent->SetInt("userid", pVictim->GetUserID());
		pEvent->SetInt("attacker", pScorer ? pScorer->GetUserID() : 0);
		pEvent->SetInt("priority", 10);
		FireGameRulesEvent(pEvent);
	}
}

bool CMultiplayRules::PlayerCanHearChat(CBasePlayer *pListener, CBasePlayer *pSpeaker)
{
	// PlayerRelationship returns 0 in this class, so chat is heard only under a derived class that
	// returns 1 for the pair.
	return PlayerRelationship(pListener, pSpeaker) == 1;
}

bool CMultiplayRules::PlayFootstepSounds(CBasePlayer *pPlayer)
{
	if (mp_footsteps.GetInt() == 0)
		return false;
	// Climbing is mostly vertical, which the horizontal speed test below would miss.
	if (pPlayer->GetMoveType() == MOVETYPE_CLIMB)
		return true;
	return pPlayer->GetAbsVelocity().Length2D() > FOOTSTEP_SPEED;
}

void CMultiplayRules::GoToIntermission()
{
	// A repeated call must not push the end time back. With a chat time of 10, a game ended at
	// 1200 changes level from 1210 on.
	if (g_bIsGameOver)
		return;
	g_bIsGameOver = true;
	m_flIntermissionEndTime = CurrentTime() + static_cast<float>(mp_chattime.GetInt());
	for (int index = 1; index <= MaxClients(); ++index)
	{
		if (CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index)))
			pPlayer->ShowViewPortPanel("scores");
	}
}

void CMultiplayRules::ChangeLevel()
{
	const char *pszCurrentMap = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	unsigned char *pCycle = UTIL_LoadFileForMe(mapcyclefile.GetString());
	auto isKnownMap = [](const char *pszMap) { return g_pEngineServer && g_pEngineServer->IsMapValid(pszMap); };
	std::string nextMap = NextMapInCycle(reinterpret_cast<const char *>(pCycle), pszCurrentMap, isKnownMap);
	// The buffer can go now because nextMap holds its own copy of the name.
	UTIL_FreeFile(pCycle);

	// Also covers a direct call without an intermission: a later GoToIntermission then does
	// nothing.
	g_bIsGameOver = true;
	Msg("CHANGE LEVEL: %s\n", nextMap.c_str());
	if (g_pEngineServer)
		g_pEngineServer->ChangeLevel(nextMap.c_str(), nullptr);
}

bool CMultiplayRules::ClientConnected(entityslot_t *pEntity, const char *, const char *, char *, int)
{
	g_VoiceGameMgr.ClientConnected(pEntity);
	return true;
}

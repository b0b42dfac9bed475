/*
 * Turns the engine's calls about one client into work on the player entity its edict holds. A
 * client is judged by the game rules in ClientConnect, gets its entity in ClientPutInServer and
 * takes part from ClientActive on, until ClientDisconnect makes that entity inert. In between,
 * ProcessUsercmds decodes the commands of a packet and queues them on the player, and
 * ClientSetupVisibility gathers what the client may see. The lasting state is kept in the player,
 * the game rules and the engine services reached through globals, several of which can be null and
 * are tested first.
 */
#include "dlls/gameinterface/servergameclients.h"

#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/effects/sound/soundent.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/clientcommands.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/areaportalbase.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/network/bitbuf.h"
#include "game_shared/playerlimit.h"

#include <cstdio>
#include <cstdlib>

ConVar replaydelay("replaydelay", "0");

namespace
{
constexpr int MIN_PLAYERS = 1;
constexpr int DEFAULT_MAX_PLAYERS = 1;
// The seconds one tick of commands takes.
constexpr float USERCMD_SECONDS = 0.015f;

CBasePlayer *PlayerOfEdict(entityslot_t *pEdict)
{
	return ToBasePlayer(EntityFromEdict(pEdict));
}

// A null edict stands for no client at all (not the world's edict).
CBasePlayer *PlayerOfClientEdict(entityslot_t *pEdict)
{
	return pEdict ? PlayerOfEdict(pEdict) : nullptr;
}

// "player_connect" for a client the rules let in: its name, player slot (edict index - 1), user id, network id
// and address, for the event log and the client's panels that keep a record per player.
void FirePlayerConnect(entityslot_t *pEntity, const char *pszName, const char *pszAddress)
{
	IGameEvent *pEvent = CreateGameRulesEvent("player_connect");
	if (!pEvent)
		return;
	const char *pszNetworkId = g_pEngineServer ? g_pEngineServer->GetPlayerNetworkIDString(pEntity) : nullptr;
	pEvent->SetString("name", pszName ? pszName : "");
	// Edict 0 is the world, so the first player, on edict 1, is sent as slot 0. Without the engine
	// interface both numbers are sent as -1.
	pEvent->SetInt("index", g_pEngineServer ? g_pEngineServer->IndexOfEdict(pEntity) - 1 : -1);
	pEvent->SetInt("userid", g_pEngineServer ? g_pEngineServer->GetPlayerUserId(pEntity) : -1);
	pEvent->SetString("networkid", pszNetworkId ? pszNetworkId : "");
	pEvent->SetString("address", pszAddress ? pszAddress : "");
	FireGameRulesEvent(pEvent);
}

const char *ClientConVar(CBasePlayer *pPlayer, const char *pszName)
{
	// The engine interface must be present: ClientSettingsChanged tests it before calling. A null
	// answer is replaced because atoi and atof must not be given a null pointer.
	const char *pszValue = g_pEngineServer->GetClientConVarValue(pPlayer->entindex(), pszName);
	return pszValue ? pszValue : "";
}
} // namespace

void CServerGameClients::GetPlayerLimits(int &minPlayers, int &maxPlayers, int &defaultMaxPlayers) const
{
	minPlayers = MIN_PLAYERS;
	maxPlayers = MAX_PLAYERS;
	defaultMaxPlayers = DEFAULT_MAX_PLAYERS;
}

bool CServerGameClients::ClientConnect(entityslot_t *pEntity, const char *pszName, const char *pszAddress,
									   char *pszReject, int maxRejectLen)
{
	if (!g_pGameRules)
	{
		if (pszReject && maxRejectLen > 0)
			snprintf(pszReject, static_cast<size_t>(maxRejectLen), "The server has no game running");
		return false;
	}
	// On refusal the rules have the reject buffer at hand for their reason. The event is fired
	// only past this point, so its listeners never hear of a client the rules turned away.
	if (!g_pGameRules->ClientConnected(pEntity, pszName, pszAddress, pszReject, maxRejectLen))
		return false;
	FirePlayerConnect(pEntity, pszName, pszAddress);
	return true;
}

void CServerGameClients::ClientActive(entityslot_t *pEntity, bool bLoadGame)
{
	CBasePlayer *pPlayer = PlayerOfEdict(pEntity);
	if (pPlayer)
	{
		pPlayer->MarkConnected();
		// A loaded game brings the player back with its saved state, which a fresh spawn would
		// overwrite.
		if (!bLoadGame)
			pPlayer->Spawn();
	}
	// Closes the restore that LevelInit opens for a loaded game, and so lets the level activate.
	// The player is marked connected before that happens.
	EndRestoreEntities();
	SimThinkManager().SortByEntityIndex();
	// The looping sounds and the scenes' waiting lines reach the new player.
	CSoundEnvelopeController::GetController().RestartForPlayer(pPlayer);
	FlushQueuedSceneSounds(pPlayer);
}

void CServerGameClients::ClientDisconnect(entityslot_t *pEntity)
{
	CBasePlayer *pPlayer = PlayerOfEdict(pEntity);
	if (!pPlayer)
		return;
	// Once the game is over the player is left as it stands, and only the lists below are cleared.
	if (!g_bIsGameOver)
	{
		pPlayer->SetMaxSpeed(0.0f);
		CSoundEnt::ResetClientSound(pPlayer->entindex());
		// The entity is not deleted here, so it has to stop taking part: no auto-aim target, no
		// touches, unseen by sight checks and not solid.
		pPlayer->RemoveFlag(FL_AUTOAIM_TARGET);
		pPlayer->AddFlag(FL_NO_TOUCH | FL_IGNORED_BY_SIGHT);
		pPlayer->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		if (g_pGameRules)
			g_pGameRules->ClientDisconnected(pEntity);
	}
	// Needed after game over as well: contacts and pending simulation must not outlive the
	// client's stay.
	CBaseEntity::PhysicsClearTouchList(pPlayer);
	CBaseEntity::PhysicsClearGroundList(pPlayer);
	pPlayer->ClearPlayerSimulationList();
}

void CServerGameClients::ClientPutInServer(entityslot_t *pEntity, const char *pszPlayerName)
{
	if (!pEntity || !g_pEngineServer)
		return;
	// Only a client's own edict takes a player, and only while it holds no entity.
	const int index = g_pEngineServer->IndexOfEdict(pEntity);
	// Index 0 is the world's edict, and a non-null GetUnknown means that an entity already
	// occupies the slot.
	if (index < 1 || pEntity->GetUnknown())
	{
		Warning("ClientPutInServer: edict %d is no free client slot\n", index);
		return;
	}
	// The player is made and named here; the call to Spawn waits for ClientActive.
	CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", pEntity);
	if (pPlayer)
		pPlayer->SetPlayerName(pszPlayerName);
}

void CServerGameClients::ClientCommand(entityslot_t *pEntity)
{
	HandleClientCommand(PlayerOfClientEdict(pEntity));
}

void CServerGameClients::SetCommandClient(int index)
{
	// The engine counts clients from 0 and players are indexed from 1, so client 0 becomes player
	// 1.
	UTIL_SetCommandClientIndex(index + 1);
}

void CServerGameClients::ClientSettingsChanged(entityslot_t *pEdict)
{
	CBasePlayer *pPlayer = PlayerOfClientEdict(pEdict);
	if (!pPlayer || !g_pEngineServer)
		return;
	pPlayer->m_nUpdateRate = atoi(ClientConVar(pPlayer, "cl_updaterate"));
	pPlayer->m_fLerpTime = static_cast<float>(atof(ClientConVar(pPlayer, "cl_interp")));
	// Prediction gates the two settings below: with cl_predict 0 and cl_lagcompensation 1, lag
	// compensation is still off.
	const bool bPredict = atoi(ClientConVar(pPlayer, "cl_predict")) != 0;
	pPlayer->m_bPredictWeapons = bPredict && atoi(ClientConVar(pPlayer, "cl_predictweapons")) != 0;
	pPlayer->m_bLagCompensation = bPredict && atoi(ClientConVar(pPlayer, "cl_lagcompensation")) != 0;
	if (g_pGameRules)
		g_pGameRules->ClientSettingsChanged(pPlayer);
}

void CServerGameClients::ClientSetupVisibility(entityslot_t *pViewEntity, entityslot_t *pClient, unsigned char *pvs,
											   int pvssize)
{
	if (!g_pEngineServer)
		return;
	// The set has to be emptied before any origin is added, or the previous client's view would
	// remain in it.
	g_pEngineServer->ResetPVS(pvs, pvssize);
	CBaseEntity *pView = pViewEntity ? EntityFromEdict(pViewEntity) : nullptr;
	Vector vecViewer(0.0f, 0.0f, 0.0f);
	if (pView)
	{
		vecViewer = pView->EyePosition();
		g_pEngineServer->AddOriginToPVS(vecViewer);
	}
	CBasePlayer *pPlayer = PlayerOfClientEdict(pClient);
	// The portals scale distances by it: a zoomed view (current field of view
	// below the default) sees them as nearer.
	float flZoom = 1.0f;
	if (pPlayer)
	{
		// From here the player's own eyes are the viewer for the area portals, even when another
		// entity is the view; that entity's origin stays in the set added above.
		vecViewer = pPlayer->EyePosition();
		pPlayer->SetupVisibility(pView, pvs, pvssize);
		// Comes after the view entity and the player have both added their origins, so the
		// complete set is passed on.
		UTIL_SetClientVisibilityPVS(pClient, pvs, pvssize);
		flZoom = pPlayer->GetFOVDistanceAdjustFactor();
	}
	UpdateAreaPortalsForViewer(vecViewer, flZoom);
	if (pPlayer)
		pPlayer->m_Local.UpdateAreaBits(pPlayer);
}

float CServerGameClients::ProcessUsercmds(entityslot_t *pPlayer, CBitReader *pReader, int numCmds, int totalCmds,
										  int droppedPackets, bool bIgnore, bool bPaused)
{
	if (!pReader)
		return 0.0f;
	CBasePlayer *pOwner = PlayerOfEdict(pPlayer);
	// Must come before the loop, which uses totalCmds to index the fixed command array of the
	// batch.
	if (!IsValidCommandBatch(numCmds, totalCmds, droppedPackets))
	{
		Msg("CBasePlayer::ProcessUsercmds: too many cmds %i sent for player %s\n", totalCmds,
			pOwner ? pOwner->GetPlayerName() : "unknown");
		// Marks the packet itself as bad, so that nothing more is read from it as if it were
		// sound.
		pReader->SetOverflowed();
		return 0.0f;
	}
	// Slot total-1 is the oldest command, coded against a zero command; each
	// newer one is coded against the one before it.
	PlayerCommandContext batch;
	const CUserCmd zero;
	// With totalCmds 3, slot 2 is read against the zero command, slot 1 against slot 2 and slot 0,
	// the newest, against slot 1. The order cannot change, since each command needs its base
	// decoded first. Ignored packets are decoded too, which moves the reader past their commands.
	for (int slot = totalCmds - 1; slot >= 0; --slot)
		ReadUsercmd(pReader, &batch.m_Commands[slot], slot == totalCmds - 1 ? &zero : &batch.m_Commands[slot + 1]);
	// Commands read past the end of the packet are not the client's: nothing runs.
	if (pReader->IsOverflowed() || bIgnore || !pOwner)
		return 0.0f;
	pOwner->QueueUserCommands(batch.m_Commands, numCmds, totalCmds, droppedPackets, bPaused);
	// One tick's time, however many commands the packet held.
	return USERCMD_SECONDS;
}

void CServerGameClients::PostClient()
{
	PROFILE_SCOPE("CServerGameClients::PostClient");
	gEntList.PostClientMessagesSent();
}

CPlayerState *CServerGameClients::GetPlayerState(entityslot_t *pPlayer)
{
	CBasePlayer *pOwner = PlayerOfClientEdict(pPlayer);
	// Points into the player entity, so it is valid only as long as that entity exists.
	return pOwner ? &pOwner->pl : nullptr;
}

void CServerGameClients::ClientEarPosition(entityslot_t *pEntity, Vector *pEarOrigin)
{
	if (!pEarOrigin)
		return;
	CBasePlayer *pPlayer = PlayerOfEdict(pEntity);
	*pEarOrigin = pPlayer ? pPlayer->EarPosition() : Vector(0.0f, 0.0f, 0.0f);
}

int CServerGameClients::GetReplayDelay(entityslot_t *)
{
	return replaydelay.GetInt();
}

void CServerGameClients::GetBugReportInfo(char *pszBuffer, int nBufferSize)
{
	if (!pszBuffer || nBufferSize <= 0)
		return;
	// Every early return below then leaves a valid, empty string.
	pszBuffer[0] = '\0';
	// Reports only with a single client slot, where player 1 is the one player there can be.
	if (!g_pFrameState || g_pFrameState->m_nMaxClients != 1)
		return;
	CBaseEntity *pPicked = FindPickerEntity(UTIL_PlayerByIndex(1));
	if (!pPicked)
		return;
	snprintf(pszBuffer, static_cast<size_t>(nBufferSize), "Picker %i/%s - ent %s model %s\n", pPicked->entindex(),
			 pPicked->GetClassname(), STRING(pPicked->GetEntityName()), STRING(pPicked->GetModelName()));
}

PUBLISH_INTERFACE(CServerGameClients, IServerGameClients, IFACE_NAME_SERVER_CLIENTS);

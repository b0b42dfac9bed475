// The player's side of its client: its name, its visibility contribution, its
// area bits and the batches of user commands the client sends.
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"


void CBasePlayer::SetPlayerName(const char *pszName)
{
	pl.netname = AllocPooledString(pszName);
}

void CBasePlayer::SetupVisibility(CBaseEntity *pViewEntity, unsigned char *, int)
{
	if (!pViewEntity && g_pEngineServer)
		g_pEngineServer->AddOriginToPVS(EyePosition());
}

void CBasePlayer::QueueUserCommands(const CUserCmd *pCommands, int numCommands, int totalCommands,
									int droppedPackets, bool bPaused)
{
	if (!IsValidCommandBatch(numCommands, totalCommands, droppedPackets) || (!pCommands && totalCommands > 0))
	{
		Msg("CBasePlayer::QueueUserCommands: refused %i cmds (%i new, %i dropped) for player %s\n", totalCommands,
			numCommands, droppedPackets, GetPlayerName());
		return;
	}
	// A client that sends faster than the player runs its commands loses its
	// oldest batches, never the server's memory.
	if (m_CommandContexts.size() >= MAX_QUEUED_COMMAND_BATCHES)
		m_CommandContexts.erase(m_CommandContexts.begin());
	PlayerCommandContext &context = m_CommandContexts.emplace_back();
	for (int slot = totalCommands - 1; slot >= 0; --slot)
		context.m_Commands[slot] = pCommands[slot];
	context.m_nNewCommands = numCommands;
	context.m_nTotalCommands = totalCommands;
	context.m_nDroppedPackets = droppedPackets;
	context.m_bPaused = bPaused;
	m_bClientPaused = bPaused;
	// The paused server simulates no entities: the commands run now.
	if (bPaused)
	{
		m_nSimulationTick = -1;
		PhysicsSimulate();
	}
}

void CPlayerLocalData::UpdateAreaBits(CBasePlayer *pPlayer)
{
	if (!g_pEngineServer)
		return;
	unsigned char bits[MAX_AREA_STATE_BYTES] = {};
	const int area = g_pEngineServer->GetArea(pPlayer->EyePosition());
	g_pEngineServer->GetAreaBits(area, bits, MAX_AREA_STATE_BYTES);
	for (int i = 0; i < MAX_AREA_STATE_BYTES; ++i)
		SetNetworked(m_chAreaBits[i], bits[i]);
}

// CPlayerResource ("player_manager"): one networked entity per level that
// gathers, for every player slot, what a client needs to show about all players
// (score, deaths, connection, team, life, health and ping) and sends it to every
// client, whether or not the players themselves are in its view.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CPlayerResource : public CBaseEntity
{
public:
	CLASS_ALIASES(CPlayerResource, CBaseEntity);
	SERVER_NETCLASS_DECLARE();
	DATADESC_DECLARE();

	// Slots by player entity index; index 0 is never written.
	static constexpr int MAX_PLAYER_SLOTS = 33;

	~CPlayerResource() override;

	void Spawn() override;
	// Sent to every client, and never saved.
	int UpdateTransmitState() override;
	int ObjectCaps() override;

	// Every 0.1 s: counts the update and brings the arrays up to date.
	virtual void ResourceThink();
	// Copies each connected player's values; every 20th update also smooths its ping.
	virtual void UpdatePlayerData();

	int m_iPing[MAX_PLAYER_SLOTS] = {};
	int m_iScore[MAX_PLAYER_SLOTS] = {};
	int m_iDeaths[MAX_PLAYER_SLOTS] = {};
	int m_bConnected[MAX_PLAYER_SLOTS] = {};
	int m_iTeam[MAX_PLAYER_SLOTS] = {};
	int m_bAlive[MAX_PLAYER_SLOTS] = {};
	int m_iHealth[MAX_PLAYER_SLOTS] = {};
	int m_nUpdateCounter = 0;
};

// The level's player resource, made by the game rules when the level starts;
// null between levels.
extern CPlayerResource *g_pPlayerResource;

/*
 * Gathers each connected player's state into arrays indexed by player entity index, which the send
 * table networks to clients. Spawn zeroes arrays, resets the update counter and starts
 * ResourceThink, which counts the update, runs UpdatePlayerData and schedules itself again. Ping
 * is the exception to the plain copying: it is blended with its earlier value, and only on some of
 * the updates.
 */
#include "dlls/gameinterface/playerresource/playerresource.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr float RESOURCE_THINK_INTERVAL = 0.1f;
// Pings are smoothed every this many updates (2 s).
constexpr int PING_UPDATE_INTERVAL = 20;
constexpr double PING_KEPT = 0.8;
constexpr double PING_TAKEN = 0.2;

template <size_t N> void ZeroNetworked(CPlayerResource *pResource, int (&values)[N])
{
	// The test has to come before the fill, which erases the old values it looks for. An array
	// that is already zero reports no change.
	if (std::any_of(std::begin(values), std::end(values), [](int value) { return value != 0; }))
		pResource->NetworkStateChanged();
	std::fill(std::begin(values), std::end(values), 0);
}
} // namespace

CPlayerResource *g_pPlayerResource = nullptr;

ENTITY_FACTORY(player_manager, CPlayerResource);

DATADESC_BEGIN(CPlayerResource)
	DATADESC_THINK(ResourceThink),
DATADESC_END(CPlayerResource)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define PLAYER_RESOURCE_ARRAY(name, bits, flags)                                                                    \
	MakeSendPropArrayAsTable(#name, offsetof(CPlayerResource, name), sizeof(int), CPlayerResource::MAX_PLAYER_SLOTS, \
							 MakeSendPropInt(#name "_element", 0, sizeof(int), bits, flags))

// The team number takes 7 signed bits like the team entities' own, enough for
// every team number (1 .. 32).
SEND_TABLE_BEGIN(DT_PlayerResource)
	PLAYER_RESOURCE_ARRAY(m_iPing, 10, SENDFLAG_UNSIGNED),
	PLAYER_RESOURCE_ARRAY(m_iScore, 12, 0),
	PLAYER_RESOURCE_ARRAY(m_iDeaths, 12, 0),
	PLAYER_RESOURCE_ARRAY(m_bConnected, 1, SENDFLAG_UNSIGNED),
	PLAYER_RESOURCE_ARRAY(m_iTeam, 7, 0),
	PLAYER_RESOURCE_ARRAY(m_bAlive, 1, SENDFLAG_UNSIGNED),
	PLAYER_RESOURCE_ARRAY(m_iHealth, 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_PlayerResource);

#undef PLAYER_RESOURCE_ARRAY

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPlayerResource, DT_PlayerResource)

CPlayerResource::~CPlayerResource()
{
	// Clears the global only while it still points here, so destroying another instance leaves the
	// current one reachable.
	if (g_pPlayerResource == this)
		g_pPlayerResource = nullptr;
}

void CPlayerResource::Spawn()
{
	ZeroNetworked(this, m_iPing);
	ZeroNetworked(this, m_iScore);
	ZeroNetworked(this, m_iDeaths);
	ZeroNetworked(this, m_bConnected);
	ZeroNetworked(this, m_iTeam);
	ZeroNetworked(this, m_bAlive);
	SetThink(&CPlayerResource::ResourceThink);
	SetNextThink(CurrentTime());
	m_nUpdateCounter = 0;
}

int CPlayerResource::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

int CPlayerResource::ObjectCaps()
{
	return BaseClass::ObjectCaps() | FCAP_NOT_SAVED;
}

void CPlayerResource::ResourceThink()
{
	// Counting first means that, from a counter of 0, the first ping sample falls on the 20th
	// update.
	++m_nUpdateCounter;
	UpdatePlayerData();
	SetNextThink(CurrentTime() + RESOURCE_THINK_INTERVAL);
}

void CPlayerResource::UpdatePlayerData()
{
	// Index 32 is the last slot, so a server with 64 clients would still fill only 1 to 32.
	const int maxIndex = std::min(g_pFrameState->m_nMaxClients, MAX_PLAYER_SLOTS - 1);
	for (int i = 1; i <= maxIndex; ++i)
	{
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(i));
		if (!pPlayer || !pPlayer->IsConnected())
		{
			// Only the connected flag changes for an empty slot; its other values keep what was
			// last written.
			SetNetworked(m_bConnected[i], 0);
			continue;
		}
		SetNetworked(m_iScore[i], pPlayer->m_iFrags);
		SetNetworked(m_iDeaths[i], pPlayer->m_iDeaths);
		SetNetworked(m_bConnected[i], 1);
		SetNetworked(m_iTeam[i], pPlayer->GetTeamNumber());
		SetNetworked(m_bAlive[i], pPlayer->m_lifeState == LIFESTATE_LIVING ? 1 : 0);
		// The health is sent unsigned, so a negative value such as -15 is held at 0.
		SetNetworked(m_iHealth[i], std::max(pPlayer->GetHealth(), 0));
		if (m_nUpdateCounter % PING_UPDATE_INTERVAL == 0)
		{
			int ping = 0;
			int packetLoss = 0;
			UTIL_GetPlayerConnectionInfo(i, ping, packetLoss);
			// With a steady ping of 100, a stored 0 becomes 20 and then 36; the cast drops any
			// fraction.
			SetNetworked(m_iPing[i], static_cast<int>(m_iPing[i] * PING_KEPT + ping * PING_TAKEN));
		}
	}
}

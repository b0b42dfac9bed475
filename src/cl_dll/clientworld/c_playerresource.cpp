// The player resource's network class "CPlayerResource" with its receive table
// "DT_PlayerResource": seven arrays of 33 slots.
#include "cl_dll/clientworld/c_playerresource.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientworld/c_team.h"
#include "interfaces/iqengineclient.h"

#include <cstddef>
#include <cstring>

namespace
{
constexpr int PLAYER_RESOURCE_FRAGS = 666;

// Guards the 33-entry slot arrays: 0 to 32 pass, -1 and 33 fail. Callers test it on the left of an
// && or ?:, so a bad index is refused before an array is read.
bool IsResourceSlot(int index)
{
	return index >= 0 && index < C_PlayerResource::MAX_RESOURCE_PLAYER_SLOTS;
}
} // namespace

// offsetof on a class with virtual functions and base classes is only conditionally supported, and
// GCC warns about it. The warning is off just for this table and restored after it.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define PLAYER_RESOURCE_SLOTS(name, size)                                                                          \
	MakeRecvPropArrayAsTable(#name, static_cast<int>(offsetof(C_PlayerResource, name)), size,                     \
							 C_PlayerResource::MAX_RESOURCE_PLAYER_SLOTS, MakeRecvPropInt(#name "[0]", 0, size))

RECEIVE_TABLE_BEGIN(DT_PlayerResource)
	PLAYER_RESOURCE_SLOTS(m_iPing, 4),
	PLAYER_RESOURCE_SLOTS(m_iScore, 4),
	PLAYER_RESOURCE_SLOTS(m_iDeaths, 4),
	PLAYER_RESOURCE_SLOTS(m_bConnected, 1),
	PLAYER_RESOURCE_SLOTS(m_iTeam, 4),
	PLAYER_RESOURCE_SLOTS(m_bAlive, 1),
	PLAYER_RESOURCE_SLOTS(m_iHealth, 4),
RECEIVE_TABLE_END(DT_PlayerResource);

#undef PLAYER_RESOURCE_SLOTS

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_PlayerResource, DT_PlayerResource, CPlayerResource)

C_PlayerResource::C_PlayerResource()
{
	// Every team starts with the same opaque light grey, so a valid team number gives a defined
	// colour.
	for (Color &color : m_Colors)
		color.SetColor(204, 204, 204, 255);
	// Registered once the colours are set, since other code can query the object through this
	// pointer from here on.
	SetGameResources(this);
}

C_PlayerResource::~C_PlayerResource()
{
	// Withdrawn here so that no caller is left with a pointer to a destroyed entity.
	SetGameResources(nullptr);
}

const char *C_PlayerResource::GetTeamName(int team)
{
	const C_Team *pTeam = FindTeamByNumber(team);
	return pTeam ? pTeam->GetName() : "Unknown";
}

int C_PlayerResource::GetTeamScore(int team)
{
	const C_Team *pTeam = FindTeamByNumber(team);
	return pTeam ? pTeam->GetScore() : 0;
}

const Color &C_PlayerResource::GetTeamColor(int team)
{
	// Static because the method returns a reference: a plain local would be gone by the time the
	// caller read it.
	static const Color s_NoTeamColor;
	return team >= 0 && team < MAX_RESOURCE_TEAMS ? m_Colors[team] : s_NoTeamColor;
}

bool C_PlayerResource::IsPlayerConnected(int index)
{
	return IsResourceSlot(index) && m_bConnected[index];
}

bool C_PlayerResource::IsPlayerAlive(int index)
{
	// Tests the slot only, not the connection, so a disconnected slot still gives the last
	// received value.
	return IsResourceSlot(index) && m_bAlive[index];
}

bool C_PlayerResource::ConnectedPlayerInfo(int index, EnginePlayerInfo_t &info)
{
	// The order matters: range, connection and engine pointer are tested before the engine is
	// asked. On false, info may be unfilled and must not be read.
	return IsPlayerConnected(index) && g_pEngineClient && g_pEngineClient->GetPlayerInfo(index, info);
}

bool C_PlayerResource::PlayerInfoFlag(int index, bool bSecond)
{
	EnginePlayerInfo_t info;
	if (!ConnectedPlayerInfo(index, info))
		return false;
	return (bSecond ? info.m_nInfoFlag2 : info.m_nInfoFlag1) != 0;
}

bool C_PlayerResource::GetPlayerInfoFlag1(int index)
{
	return PlayerInfoFlag(index, false);
}

bool C_PlayerResource::GetPlayerInfoFlag2(int index)
{
	return PlayerInfoFlag(index, true);
}

bool C_PlayerResource::IsLocalPlayerIndex(int index)
{
	const C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	return pLocal && pLocal->entindex() == index;
}

const char *C_PlayerResource::GetPlayerDisplayName(int index)
{
	if (!IsResourceSlot(index))
		return "ERRORNAME";
	EnginePlayerInfo_t info;
	if (!ConnectedPlayerInfo(index, info))
		return "unconnected";
	// The engine's name need not be terminated within its bytes.
	char *pszName = m_szName[index];
	// Copies 31 bytes and puts the terminator in the 32nd. The result points into this slot's own
	// buffer, so names of different slots can be held together, but a later query of the same slot
	// overwrites it.
	std::memcpy(pszName, info.m_szName, RESOURCE_NAME_LENGTH - 1);
	pszName[RESOURCE_NAME_LENGTH - 1] = '\0';
	return pszName;
}

int C_PlayerResource::GetPlayerScore(int index)
{
	// A disconnected slot reads as 0 even if the array still holds an old score; ping, deaths and
	// health follow the same rule.
	return IsPlayerConnected(index) ? m_iScore[index] : 0;
}

int C_PlayerResource::GetPlayerPing(int index)
{
	return IsPlayerConnected(index) ? m_iPing[index] : 0;
}

int C_PlayerResource::GetPlayerDeaths(int index)
{
	return IsPlayerConnected(index) ? m_iDeaths[index] : 0;
}

int C_PlayerResource::GetPlayerFrags(int)
{
	return PLAYER_RESOURCE_FRAGS;
}

int C_PlayerResource::GetPlayerTeam(int index)
{
	// Unlike the score, the team is given for a slot that is not connected as well; 0 is for an
	// index out of range.
	return IsResourceSlot(index) ? m_iTeam[index] : 0;
}

int C_PlayerResource::GetPlayerHealth(int index)
{
	return IsPlayerConnected(index) ? m_iHealth[index] : 0;
}

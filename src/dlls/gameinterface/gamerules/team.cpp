#include "dlls/gameinterface/gamerules/team.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/teamspawnpoint.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendtable.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
std::vector<CTeam *> g_Teams;

// How far past the last spawn point a team starts looking, at most, and how
// often its walk may wrap round before it settles for the first point.
constexpr int MAX_SPAWN_STEP = 3;
constexpr int MAX_SPAWN_WRAPS = 3;

template <typename T> void EraseFirst(std::vector<T *> &list, T *pItem)
{
	auto it = std::find(list.begin(), list.end(), pItem);
	if (it != list.end())
		list.erase(it);
}

int SendProxyLength_PlayerList(const void *pStruct)
{
	return static_cast<const CTeam *>(pStruct)->GetNumPlayers();
}

// Each element is sent from the team itself: the array's elements lie one byte
// apart from offset 0, so an element's address gives its index.
void SendProxy_PlayerList(const SendProp *, const void *pStruct, const void *pData, NetValue *pOut)
{
	const auto *pTeam = static_cast<const CTeam *>(pStruct);
	int index = static_cast<int>(static_cast<const char *>(pData) - static_cast<const char *>(pStruct));
	CBasePlayer *pPlayer = pTeam->GetPlayer(index);
	pOut->m_Kind = SENDPROP_INT;
	pOut->m_nValue = pPlayer ? pPlayer->entindex() : 0;
}
} // namespace

ENTITY_FACTORY(team_manager, CTeam);

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

// The team number takes 7 signed bits, enough for every team number a team
// spawn point accepts (1 .. 32).
SEND_TABLE_BEGIN(DT_Team)
	MakeSendPropInt("m_iTeamNum", offsetof(CTeam, m_iTeamNum), sizeof(int), 7),
	MakeSendPropInt("m_iScore", offsetof(CTeam, m_iScore), sizeof(int), 8),
	MakeSendPropString("m_szTeamname", offsetof(CTeam, m_szTeamname), MAX_TEAM_NAME_LENGTH),
	MakeSendPropInt("player_array_element", 0, sizeof(int), 10, SENDFLAG_UNSIGNED, SendProxy_PlayerList),
	MakeSendPropArray(MAX_TEAM_PLAYERS, 1, "\"player_array\"", SendProxyLength_PlayerList),
SEND_TABLE_END(DT_Team);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTeam, DT_Team)

CTeam::~CTeam()
{
	EraseFirst(g_Teams, this);
}

int CTeam::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CTeam::Init(const char *pszName, int number)
{
	InitializeSpawnpoints();
	InitializePlayers();
	SetNetworked(m_iScore, 0);
	char name[MAX_TEAM_NAME_LENGTH];
	Q_strncpy(name, pszName ? pszName : "", sizeof(name));
	if (std::strcmp(name, m_szTeamname) != 0)
	{
		NetworkStateChanged();
		Q_strncpy(m_szTeamname, name, sizeof(m_szTeamname));
	}
	SetNetworked(m_iTeamNum, number);
}

void CTeam::AddSpawnpoint(CTeamSpawnPoint *pSpawnpoint)
{
	m_aSpawnpoints.push_back(pSpawnpoint);
}

void CTeam::RemoveSpawnpoint(CTeamSpawnPoint *pSpawnpoint)
{
	EraseFirst(m_aSpawnpoints, pSpawnpoint);
}

CBaseEntity *CTeam::SpawnPlayer(CBasePlayer *pPlayer)
{
	const int count = GetNumSpawnpoints();
	if (count == 0)
		return nullptr;
	int start = EngineRandomInt(1, MAX_SPAWN_STEP) + m_iLastSpawn;
	if (start >= count)
		start -= count;

	// A return to the start is only noticed after an advance, so a start of 0,
	// or one still past the end, ends at the wrap limit instead: a lone spawn
	// point is always used.
	int position = start;
	int wraps = 0;
	while (true)
	{
		if (position >= count)
		{
			position = 0;
			if (++wraps > MAX_SPAWN_WRAPS)
				break;
		}
		if (m_aSpawnpoints[static_cast<size_t>(position)]->IsValid(pPlayer))
			break;
		if (++position == start && start < count)
			return nullptr;
	}

	CTeamSpawnPoint *pSpawnpoint = m_aSpawnpoints[static_cast<size_t>(position)];
	pSpawnpoint->m_OnPlayerSpawn.FireOutput(pPlayer, pSpawnpoint);
	m_iLastSpawn = position;
	return pSpawnpoint;
}

void CTeam::AddPlayer(CBasePlayer *pPlayer)
{
	m_aPlayers.push_back(pPlayer);
	NetworkStateChanged();
}

void CTeam::RemovePlayer(CBasePlayer *pPlayer)
{
	EraseFirst(m_aPlayers, pPlayer);
	NetworkStateChanged();
}

CBasePlayer *CTeam::GetPlayer(int index) const
{
	if (index < 0 || index >= GetNumPlayers())
		return nullptr;
	return m_aPlayers[static_cast<size_t>(index)];
}

void CTeam::AddScore(int points)
{
	if (points == 0)
		return;
	NetworkStateChanged();
	m_iScore = SaturatedSum(m_iScore, points);
}

void CTeam::SetScore(int score)
{
	SetNetworked(m_iScore, score);
}

CTeam *GetGlobalTeam(int index)
{
	if (index < 0 || index >= GetNumberOfTeams())
		return nullptr;
	return g_Teams[static_cast<size_t>(index)];
}

int GetNumberOfTeams()
{
	return static_cast<int>(g_Teams.size());
}

void AddGlobalTeam(CTeam *pTeam)
{
	g_Teams.push_back(pTeam);
}

void ClearGlobalTeams()
{
	g_Teams.clear();
}

const char *TeamNameOf(const CBaseEntity *pEntity)
{
	CTeam *pTeam = pEntity ? GetGlobalTeam(pEntity->GetTeamNumber()) : nullptr;
	return pTeam ? pTeam->GetName() : "";
}

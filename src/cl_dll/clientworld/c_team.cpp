/*
 * Keeps a list of the live teams and answers lookups by scanning it from the oldest team on. The
 * constructor and destructor keep the list in step with the objects. Network updates fill each
 * team's player indexes through two proxies that depend on order: the length proxy sizes the list,
 * and the element proxy writes only into entries that already exist.
 */
#include "cl_dll/clientworld/c_team.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqengineclient.h"

#include <cstddef>

namespace
{
CUtlVector<C_Team *> &TeamList()
{
	static CUtlVector<C_Team *> s_Teams;
	return s_Teams;
}

// The player list's element: the engine hands the element's index as its
// offset into the team.
void RecvProxy_PlayerListElement(const RecvValue *pValue, void *pObject, void *pOut)
{
	auto *pTeam = static_cast<C_Team *>(pObject);
	// pOut carries a number here and is not written through: pObject + 3 means entry 3. In a list
	// of 3 entries that is out of range, so the value is dropped.
	const std::ptrdiff_t index = static_cast<char *>(pOut) - static_cast<char *>(pObject);
	if (index >= 0 && index < pTeam->m_PlayerIndices.Count())
		pTeam->m_PlayerIndices[static_cast<int>(index)] = pValue->m_nInt;
}

// A new length rebuilds the list with that many entries.
void RecvProxyArrayLength_PlayerList(void *pObject, int, int length)
{
	auto *pTeam = static_cast<C_Team *>(pObject);
	// An unchanged length returns early so that entries not sent again keep their values.
	if (length < 0 || length > kMaxTeamPlayers || pTeam->m_PlayerIndices.Count() == length)
		return;
	pTeam->m_PlayerIndices.RemoveAll();
	pTeam->m_PlayerIndices.GrowVector(length);
}
} // namespace

RECEIVE_TABLE_BEGIN(DT_Team)
	MakeRecvPropInt("m_iTeamNum", offsetof(C_Team, m_iTeamNum)),
	MakeRecvPropInt("m_iScore", offsetof(C_Team, m_iScore)),
	MakeRecvPropString("m_szTeamname", offsetof(C_Team, m_szTeamname), kTeamNameLength),
	MakeRecvPropInt("player_array_element", 0, 4, 0, RecvProxy_PlayerListElement),
	MakeRecvPropArray(kMaxTeamPlayers, 1, "\"player_array\"", RecvProxyArrayLength_PlayerList),
RECEIVE_TABLE_END(DT_Team);

CLIENT_NETCLASS_REGISTER(C_Team, DT_Team, CTeam)

C_Team::C_Team()
{
	TeamList().AddToTail(this);
}

C_Team::~C_Team()
{
	TeamList().FindAndRemove(this);
}

const CUtlVector<C_Team *> &GetTeamList()
{
	return TeamList();
}

C_Team *FindTeamByNumber(int teamNumber)
{
	for (C_Team *pTeam : TeamList())
		if (pTeam->GetTeamNumber() == teamNumber)
			return pTeam;
	return nullptr;
}

C_Team *FindTeamOfPlayer(int playerIndex)
{
	for (C_Team *pTeam : TeamList())
		if (pTeam->ContainsPlayer(playerIndex))
			return pTeam;
	return nullptr;
}

C_Team *FindTeamOfEntity(const C_BaseEntity *pEntity)
{
	return pEntity ? FindTeamOfPlayer(pEntity->entindex()) : nullptr;
}

bool PlayersShareTeam(int playerIndexA, int playerIndexB)
{
	// Both indexes are tested against the same team, so a player listed in two teams still matches
	// a mate in the second.
	for (C_Team *pTeam : TeamList())
		if (pTeam->ContainsPlayer(playerIndexA) && pTeam->ContainsPlayer(playerIndexB))
			return true;
	return false;
}

C_Team *FindLocalPlayerTeam()
{
	return g_pEngineClient ? FindTeamOfPlayer(g_pEngineClient->GetLocalPlayer()) : nullptr;
}

// Teams on the client: the team class pairs with the server's "CTeam" by
// "DT_Team", its player list is rebuilt from the length the server sends, and
// entities find their team, a shared team and the local player's team.
#include "cl_dll/baseentity/engineclientfixture.h"

#include "cl_dll/clientworld/c_team.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace
{
using TeamTest = baseentitytest::EngineClientEntityTest;

// Finds a receive property by its exact table name, so that a test can call its proxy as the
// engine does. An unknown name records a failure and still returns the first property, because the
// reference has to be bound to something.
const RecvPropDesc &Prop(const char *pszName)
{
	const RecvPropTable *pTable = C_Team::GetClientClassStatic()->m_pRecvTable;
	for (int i = 0; i < pTable->m_nProps; ++i)
	{
		if (std::strcmp(pTable->m_pProps[i].m_pName, pszName) == 0)
			return pTable->m_pProps[i];
	}
	ADD_FAILURE() << pszName;
	return pTable->m_pProps[0];
}

// The engine's delivery of the player list: the length, then each element at
// its index.
void ReceivePlayers(C_Team &team, std::initializer_list<int> players)
{
	// The inner quotes are part of the property's name: the quoted entry takes the length,
	// "player_array_element" takes the players. The length must go first, since an element at or
	// past the current length is dropped.
	Prop("\"player_array\"").m_ArrayLengthProxy(&team, team.entindex(), static_cast<int>(players.size()));
	const RecvPropDesc &element = Prop("player_array_element");
	int index = 0;
	for (int player : players)
	{
		RecvValue value;
		value.m_pProp = &element;
		value.m_nInt = player;
		// The element's index travels as the pointer's byte offset from the team, one byte per
		// element, so the third player arrives at the team's address plus 2. Nothing is stored at
		// that address.
		element.m_ValueProxy(&value, &team, reinterpret_cast<char *>(&team) + index++);
	}
}

TEST_F(TeamTest, TheNetworkMakesTeamsOfDTTeam)
{
	const ClientClassRegistration *pClass = FindClientClass("CTeam");
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_Team");
	const char *const names[] = {"m_iTeamNum", "m_iScore", "m_szTeamname", "player_array_element",
								 "\"player_array\""};
	// The count has to match before the loop, which indexes names by the table's own count. The
	// order of the names is checked too.
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < pClass->m_pRecvTable->m_nProps; ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]) << i;

	// Creating the networkable as entity 40 is enough to put the team on the list, and Release
	// takes it off again.
	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(40, 1);
	ASSERT_NE(pNetworkable, nullptr);
	ASSERT_EQ(GetTeamList().Count(), 1);
	EXPECT_EQ(GetTeamList()[0], static_cast<C_Team *>(pNetworkable));
	pNetworkable->Release();
	EXPECT_EQ(GetTeamList().Count(), 0);
}

TEST_F(TeamTest, ThePlayerListFollowsTheSentLength)
{
	C_Team *pTeam = Networked<C_Team>(40);
	ReceivePlayers(*pTeam, {1, 2, 3, 4, 5});
	EXPECT_EQ(pTeam->GetNumPlayers(), 5);
	EXPECT_TRUE(pTeam->ContainsPlayer(5));
	// Three players replace five: the length falls to 3, so the old entries at indexes 3 and 4
	// cannot linger.
	ReceivePlayers(*pTeam, {7, 8, 9});
	EXPECT_EQ(pTeam->GetNumPlayers(), 3);
	EXPECT_FALSE(pTeam->ContainsPlayer(1));
	EXPECT_TRUE(pTeam->ContainsPlayer(9));

	// A length beyond the list's room, or an element beyond the length, is dropped.
	Prop("\"player_array\"").m_ArrayLengthProxy(pTeam, 40, kMaxTeamPlayers + 1);
	// A refused length leaves the old count of 3 standing; it is not cut down to kMaxTeamPlayers.
	EXPECT_EQ(pTeam->GetNumPlayers(), 3);
	RecvValue value;
	value.m_nInt = 6;
	// With three players the valid indexes are 0 to 2, so an offset of 3 is the first one refused.
	Prop("player_array_element").m_ValueProxy(&value, pTeam, reinterpret_cast<char *>(pTeam) + 3);
	EXPECT_FALSE(pTeam->ContainsPlayer(6));
}

TEST_F(TeamTest, ALongTeamNameIsCut)
{
	C_Team *pTeam = Networked<C_Team>(40);
	const RecvPropDesc &name = Prop("m_szTeamname");
	// One character too many: the name may keep kTeamNameLength - 1 characters, which leaves room
	// for the terminator.
	const std::string sent(kTeamNameLength, 'r');
	RecvValue value;
	value.m_pProp = &name;
	value.m_pszString = sent.c_str();
	name.m_ValueProxy(&value, pTeam, pTeam->m_szTeamname);
	EXPECT_EQ(std::string(pTeam->GetName()), sent.substr(0, kTeamNameLength - 1));
}

TEST_F(TeamTest, EntitiesFindTheirTeams)
{
	C_Team *pRed = Networked<C_Team>(40);
	C_Team *pBlue = Networked<C_Team>(41);
	// A team's number and its player list are separate keys. FindTeamByNumber goes by the number,
	// FindTeamOfPlayer by the list, which is why player 5 is found below before entity 5 exists.
	pRed->m_iTeamNum = 2;
	pBlue->m_iTeamNum = 3;
	// The engine's local player is entity 1.
	ReceivePlayers(*pRed, {1, 4});
	ReceivePlayers(*pBlue, {5});

	EXPECT_EQ(FindTeamByNumber(3), pBlue);
	EXPECT_EQ(FindTeamByNumber(9), nullptr);
	EXPECT_EQ(FindTeamOfPlayer(5), pBlue);
	EXPECT_TRUE(PlayersShareTeam(1, 4));
	EXPECT_FALSE(PlayersShareTeam(1, 5));
	EXPECT_EQ(FindLocalPlayerTeam(), pRed);

	C_BaseEntity *pMate = Networked(4);
	C_BaseEntity *pRival = Networked(5);
	C_BaseEntity *pLoner = Networked(6);
	// ChangeTeam has not run yet, so red is found through entity 4's place in its player list.
	// GetTeam below goes by the team number instead, and number 9 belongs to no team.
	EXPECT_EQ(FindTeamOfEntity(pMate), pRed);
	pMate->ChangeTeam(2);
	pRival->ChangeTeam(3);
	pLoner->ChangeTeam(9);
	EXPECT_EQ(pMate->GetTeam(), pRed);
	EXPECT_EQ(pLoner->GetTeam(), nullptr);
	EXPECT_TRUE(pMate->InLocalTeam());
	EXPECT_FALSE(pRival->InLocalTeam());
	EXPECT_FALSE(pLoner->InLocalTeam());
	EXPECT_FALSE(pMate->InSameTeam(pRival));
	EXPECT_FALSE(pLoner->InSameTeam(pLoner)) << "no team is no shared team";
	EXPECT_FALSE(pMate->InSameTeam(nullptr));

	// The local player's index comes from the engine client, so without one there is no local
	// team. This stays last because the local checks above need the engine.
	g_pEngineClient = nullptr;
	EXPECT_EQ(FindLocalPlayerTeam(), nullptr);
	EXPECT_FALSE(pMate->InLocalTeam());
}
} // namespace

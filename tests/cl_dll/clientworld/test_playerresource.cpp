// The player resource on the client: it pairs with the server's
// "CPlayerResource" by "DT_PlayerResource" (seven arrays of 33 slots), is the
// current game resources while it exists, and answers the slot and team queries.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/c_playerresource.h"
#include "cl_dll/clientworld/c_team.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/proxyvalue.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "support/fakeengineclient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace playerresourcetest
{
// Puts a fake engine behind g_pEngineClient for the length of a test. Names, flags and the local
// player's index are then whatever the test has stored in m_Engine.
class PlayerResourceTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pPreviousEngine = g_pEngineClient;
		g_pEngineClient = &m_Engine;
	}
	void TearDown() override
	{
		// Runs after a failed assertion too, and restores the saved pointer whatever the test has
		// left in the global, so a test may set it to null. The base is torn down last, the
		// reverse of SetUp.
		g_pEngineClient = m_pPreviousEngine;
		BaseEntityTest::TearDown();
	}
	// The engine knows a player of that name in the slot.
	void KnowPlayer(int index, const std::string &name, unsigned char flag1 = 0, unsigned char flag2 = 0)
	{
		EnginePlayerInfo_t info;
		// The copy is bounded by the array and writes no terminating zero, so a name at least as
		// long as the array fills it to the last byte.
		std::memcpy(info.m_szName, name.data(), std::min(name.size(), sizeof(info.m_szName)));
		info.m_nInfoFlag1 = flag1;
		info.m_nInfoFlag2 = flag2;
		// Replaces the slot's whole entry. Flags left out of a later call go back to 0 and do not
		// keep their earlier values.
		m_Engine.m_PlayerInfo[index] = info;
	}

	testsupport::CFakeEngineClient m_Engine;
	IQEngineClient *m_pPreviousEngine = nullptr;
};

// The engine's delivery of one slot's value of an array: the element's proxy
// writes at the array's offset plus the element's.
void ReceiveSlot(C_PlayerResource &resource, const char *pszArray, int slot, int nValue)
{
	const RecvPropDesc &array = RecvPropNamed(*C_PlayerResource::GetClientClassStatic()->m_pRecvTable, pszArray);
	// In a helper, a failed ASSERT returns from the helper alone. The calling test goes on and
	// fails again at the value that did not arrive.
	ASSERT_NE(array.m_pChildTable, nullptr) << pszArray;
	const RecvPropDesc &element = array.m_pChildTable->m_pProps[slot];
	const RecvValue value = IntValue(element, nValue);
	// The cast to char makes both offsets count in bytes. The element's proxy decides how wide the
	// write is, so a flag slot and an integer slot take the same path here.
	element.m_ValueProxy(&value, &resource, reinterpret_cast<char *>(&resource) + array.m_nOffset + element.m_nOffset);
}
} // namespace playerresourcetest

namespace
{
using playerresourcetest::PlayerResourceTest;
using playerresourcetest::ReceiveSlot;

TEST_F(PlayerResourceTest, TheNetworkMakesTheCurrentPlayerResourceOfDTPlayerResource)
{
	const ClientClassRegistration *pClass = FindClientClass("CPlayerResource");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable &table = *pClass->m_pRecvTable;
	EXPECT_STREQ(table.m_pNetTableName, "DT_PlayerResource");
	const std::vector<std::string> arrays = {"m_iPing", "m_iScore", "m_iDeaths", "m_bConnected", "m_iTeam",
											 "m_bAlive", "m_iHealth"};
	// Comparing the vectors checks order and number as well as names, so an extra entry for a base
	// class would fail.
	EXPECT_EQ(RecvPropNames(table), arrays) << "no base class";
	for (const std::string &name : arrays)
	{
		const RecvPropTable *pSlots = RecvPropNamed(table, name).m_pChildTable;
		ASSERT_NE(pSlots, nullptr) << name;
		// Must stop the test on a mismatch, since the lines below index the first and the last of
		// the 33 slots.
		ASSERT_EQ(pSlots->m_nProps, C_PlayerResource::MAX_RESOURCE_PLAYER_SLOTS) << name;
		EXPECT_STREQ(pSlots->m_pProps[0].m_pName, "000");
		EXPECT_STREQ(pSlots->m_pProps[32].m_pName, "032");
	}

	EXPECT_EQ(GetGameResources(), nullptr) << "no player resource yet";
	// Goes through the creation function of the registered class, the way an entity sent by the
	// server is made, and gives entity index 30.
	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(30, 1);
	ASSERT_NE(pNetworkable, nullptr);
	auto *pFirst = static_cast<C_PlayerResource *>(pNetworkable);
	EXPECT_EQ(GetGameResources(), static_cast<IGameResources *>(pFirst));
	EXPECT_EQ(pFirst->GetTeamColor(0), Color(204, 204, 204, 255));
	// 31 is the last team that has a colour. TeamQueriesAnswerFromTheTeamsAndTheColours shows that
	// 32 already falls outside.
	EXPECT_EQ(pFirst->GetTeamColor(31), Color(204, 204, 204, 255));
	C_PlayerResource *pSecond = Networked<C_PlayerResource>(31);
	EXPECT_EQ(GetGameResources(), static_cast<IGameResources *>(pSecond)) << "a second one replaces the first";
	// The first is released while the second is the current one. The pointer is cleared without
	// checking whose it is, so it ends as null although the second still exists.
	pNetworkable->Release();
	EXPECT_EQ(GetGameResources(), nullptr) << "destroying either clears the current one";
	pSecond->Release();
}

TEST_F(PlayerResourceTest, SlotsArriveWhereTheQueriesReadThem)
{
	C_PlayerResource *pResource = Networked<C_PlayerResource>(30);
	// The seven arrays get values for slot 5, and the numbers differ from one another, so an
	// offset that led to the wrong array would show up as another array's number.
	ReceiveSlot(*pResource, "m_bConnected", 5, 1);
	ReceiveSlot(*pResource, "m_bAlive", 5, 1);
	ReceiveSlot(*pResource, "m_iPing", 5, 48);
	ReceiveSlot(*pResource, "m_iScore", 5, 12);
	ReceiveSlot(*pResource, "m_iDeaths", 5, 3);
	ReceiveSlot(*pResource, "m_iTeam", 5, 2);
	ReceiveSlot(*pResource, "m_iHealth", 5, 75);
	// Slot 32 is the last one and is not marked connected. Its score of 9 does arrive, but the
	// query hides it, while the team of 3 is given out.
	ReceiveSlot(*pResource, "m_iScore", 32, 9);
	ReceiveSlot(*pResource, "m_iTeam", 32, 3);
	EXPECT_TRUE(pResource->IsPlayerConnected(5));
	EXPECT_FALSE(pResource->IsPlayerConnected(6)) << "a one-byte slot leaves its neighbour";
	EXPECT_FALSE(pResource->IsPlayerConnected(4));
	EXPECT_TRUE(pResource->IsPlayerAlive(5));
	EXPECT_EQ(pResource->GetPlayerPing(5), 48);
	EXPECT_EQ(pResource->GetPlayerScore(5), 12);
	EXPECT_EQ(pResource->GetPlayerDeaths(5), 3);
	EXPECT_EQ(pResource->GetPlayerTeam(5), 2);
	EXPECT_EQ(pResource->GetPlayerHealth(5), 75);
	EXPECT_EQ(pResource->GetPlayerScore(32), 0) << "an unconnected player's score is 0";
	EXPECT_EQ(pResource->GetPlayerTeam(32), 3) << "the team is answered connected or not";
	// The slot's score is 12, so this answer is a constant that does not come from the received
	// data.
	EXPECT_EQ(pResource->GetPlayerFrags(5), 666);
	EXPECT_EQ(pResource->GetPlayerFrags(32), 666) << "also for an unconnected slot";
	pResource->Release();
}

TEST_F(PlayerResourceTest, SlotsOutsideTheArraysAnswerErrorNameFalseAndZero)
{
	C_PlayerResource *pResource = Networked<C_PlayerResource>(30);
	// No slot is left at zero. A query that moved -1 or 33 to the nearest slot, or read a real
	// slot by mistake, would answer 1, true or "player".
	for (int slot = 0; slot < C_PlayerResource::MAX_RESOURCE_PLAYER_SLOTS; ++slot)
	{
		pResource->m_bConnected[slot] = pResource->m_bAlive[slot] = true;
		pResource->m_iScore[slot] = pResource->m_iPing[slot] = pResource->m_iDeaths[slot] = 1;
		pResource->m_iTeam[slot] = pResource->m_iHealth[slot] = 1;
		KnowPlayer(slot, "player", 1, 1);
	}
	// These are the first indexes outside 0 to 32 on either side.
	for (int slot : {-1, 33})
	{
		EXPECT_STREQ(pResource->GetPlayerDisplayName(slot), "ERRORNAME") << slot;
		EXPECT_FALSE(pResource->IsPlayerConnected(slot)) << slot;
		EXPECT_FALSE(pResource->IsPlayerAlive(slot)) << slot;
		EXPECT_FALSE(pResource->GetPlayerInfoFlag1(slot)) << slot;
		EXPECT_FALSE(pResource->GetPlayerInfoFlag2(slot)) << slot;
		EXPECT_EQ(pResource->GetPlayerScore(slot), 0) << slot;
		EXPECT_EQ(pResource->GetPlayerPing(slot), 0) << slot;
		EXPECT_EQ(pResource->GetPlayerDeaths(slot), 0) << slot;
		EXPECT_EQ(pResource->GetPlayerTeam(slot), 0) << slot;
		EXPECT_EQ(pResource->GetPlayerHealth(slot), 0) << slot;
		// The constant is given without a range check, so unlike the other numbers it does not
		// turn into 0 here.
		EXPECT_EQ(pResource->GetPlayerFrags(slot), 666) << slot;
	}
	// The two ends of the range are ordinary slots. Slot 0 answers too, although the other tests
	// number players from 1.
	EXPECT_STREQ(pResource->GetPlayerDisplayName(32), "player");
	EXPECT_STREQ(pResource->GetPlayerDisplayName(0), "player");
	pResource->Release();
}

TEST_F(PlayerResourceTest, NamesAndFlagsComeFromTheEngineForConnectedPlayers)
{
	C_PlayerResource *pResource = Networked<C_PlayerResource>(30);
	// Slots 1 and 2 are connected and known to the engine, 3 is connected but unknown, and 4 is
	// known but not connected. A name or flag needs both.
	pResource->m_bConnected[1] = pResource->m_bConnected[2] = pResource->m_bConnected[3] = true;
	KnowPlayer(1, "Ada", 1, 0);
	KnowPlayer(2, std::string(40, 'n'), 0, 7);
	KnowPlayer(4, "Unseen", 1, 1);
	EXPECT_STREQ(pResource->GetPlayerDisplayName(1), "Ada");
	// Compares addresses, not text. The caller gets the resource's own buffer, so a later query
	// for the same slot changes the text behind a pointer kept from before.
	EXPECT_EQ(pResource->GetPlayerDisplayName(1), pResource->m_szName[1]) << "the slot's name buffer";
	// 40 characters go in. The 31 that remain and the terminating zero take 32 bytes.
	EXPECT_EQ(std::string(pResource->GetPlayerDisplayName(2)), std::string(31, 'n')) << "cut to 31 characters";
	EXPECT_STREQ(pResource->GetPlayerDisplayName(3), "unconnected") << "the engine knows no player there";
	EXPECT_STREQ(pResource->GetPlayerDisplayName(4), "unconnected") << "not connected";
	KnowPlayer(1, "Ada Lovelace");
	EXPECT_STREQ(pResource->GetPlayerDisplayName(1), "Ada Lovelace") << "copied again at every query";

	// The rename above also reset the slot's flags to 0, so flag 1 has to be given again before it
	// is checked.
	KnowPlayer(1, "Ada", 1, 0);
	EXPECT_TRUE(pResource->GetPlayerInfoFlag1(1));
	EXPECT_FALSE(pResource->GetPlayerInfoFlag2(1));
	EXPECT_FALSE(pResource->GetPlayerInfoFlag1(2));
	// The stored flag is 7, so a value other than 0 counts as set, not just 1.
	EXPECT_TRUE(pResource->GetPlayerInfoFlag2(2));
	EXPECT_FALSE(pResource->GetPlayerInfoFlag1(3)) << "no player information";
	EXPECT_FALSE(pResource->GetPlayerInfoFlag1(4)) << "not connected";

	// Slot 1 is still connected and its buffer holds the last name copied, yet the answer is
	// "unconnected", so old text is not handed out. TearDown puts the engine back.
	g_pEngineClient = nullptr;
	EXPECT_STREQ(pResource->GetPlayerDisplayName(1), "unconnected") << "without the engine";
	EXPECT_FALSE(pResource->GetPlayerInfoFlag1(1));
	pResource->Release();
}

TEST_F(PlayerResourceTest, TeamQueriesAnswerFromTheTeamsAndTheColours)
{
	C_PlayerResource *pResource = Networked<C_PlayerResource>(30);
	// The team's entity index is 40 and its number is 2. The queries below find it by the number,
	// so the two must not be mixed up.
	C_Team *pRed = Networked<C_Team>(40);
	pRed->m_iTeamNum = 2;
	pRed->m_iScore = 14;
	std::strcpy(pRed->m_szTeamname, "Red");
	EXPECT_STREQ(pResource->GetTeamName(2), "Red");
	EXPECT_EQ(pResource->GetTeamScore(2), 14);
	EXPECT_EQ(FindTeamByNumber(5), nullptr);
	EXPECT_STREQ(pResource->GetTeamName(5), "Unknown");
	EXPECT_EQ(pResource->GetTeamScore(5), 0);
	pResource->m_Colors[3].SetColor(1, 2, 3, 4);
	EXPECT_EQ(pResource->GetTeamColor(3), Color(1, 2, 3, 4));
	// Both sides of the range 0 to 31 answer with a colour of zeros, alpha included, and not with
	// the grey that a new resource starts with.
	EXPECT_EQ(pResource->GetTeamColor(32), Color(0, 0, 0, 0));
	EXPECT_EQ(pResource->GetTeamColor(-1), Color(0, 0, 0, 0));
	EXPECT_EQ(pRed->GetExtraValue1(), 0);
	EXPECT_EQ(pRed->GetExtraValue2(), 0);
	pRed->Release();
	pResource->Release();
}

TEST_F(PlayerResourceTest, TheLocalPlayerIndexIsTheLocalPlayersEntity)
{
	C_PlayerResource *pResource = Networked<C_PlayerResource>(30);
	EXPECT_FALSE(pResource->IsLocalPlayerIndex(1)) << "no local player";
	m_Engine.m_nLocalPlayer = 3;
	// The entity index matches the engine's local player index, and after the creation update this
	// player is the local one, which the assertion makes sure of.
	C_BasePlayer *pPlayer = Networked<C_BasePlayer>(3);
	pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), pPlayer);
	EXPECT_TRUE(pResource->IsLocalPlayerIndex(3));
	EXPECT_FALSE(pResource->IsLocalPlayerIndex(1));
	pPlayer->Release();
	// The engine still reports 3, so the answer depends on the player entity existing and not on
	// the engine's index alone.
	EXPECT_FALSE(pResource->IsLocalPlayerIndex(3));
	pResource->Release();
}
} // namespace

// Finding players, their connection figures, the command's admin check and the
// caption filter.
#include "playertestfixture.h"

#include "dlls/entities/util/players.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/gameinterface/recipientfilter.h"

#include <cmath>
#include <limits>

// Checks how players are looked up by name, user id and client slot, and what is derived from
// their connection and settings. The tests share the fixture's player list, in which m_Players[0]
// has entity index 1, so an index passed to a utility is one more than the position in the list.
// Ping is tested twice: first the arithmetic alone, then through the player lookup, where bots and
// empty slots take a separate path. Name lookup gives the first connected match, and an empty or
// null name matches nobody.
TEST_F(PlayerTest, PlayerByNameIgnoresCaseAndSkipsDisconnectedPlayers)
{
	AddPlayers(3);
	// The third player now shares the second one's name apart from case. The second is found
	// first, and the third only once the second has disconnected.
	m_Players[2]->SetPlayerName("Player2");
	EXPECT_EQ(UTIL_PlayerByName("PLAYER2"), m_Players[1]);
	m_Players[1]->SetConnected(false);
	EXPECT_EQ(UTIL_PlayerByName("player2"), m_Players[2]);
	EXPECT_EQ(UTIL_PlayerByName("nobody"), nullptr);
	EXPECT_EQ(UTIL_PlayerByName(""), nullptr);
	EXPECT_EQ(UTIL_PlayerByName(nullptr), nullptr);
}

TEST_F(PlayerTest, PlayerByUserIdFindsTheEnginesClient)
{
	AddPlayers(2);
	int userID = m_Players[1]->GetUserID();
	ASSERT_GT(userID, 0);
	EXPECT_EQ(UTIL_PlayerByUserId(userID), m_Players[1]);
	EXPECT_EQ(UTIL_PlayerByUserId(-1), nullptr);
}

TEST_F(PlayerTest, LocalPlayerOnlyWithOneClientSlot)
{
	AddPlayers(1);
	EXPECT_EQ(UTIL_GetLocalPlayer(), m_Players[0]);
	EXPECT_EQ(UTIL_GetListenServerHost(), m_Players[0]);
	// With a second slot there is no single local player any more, while the host is still the
	// first player.
	m_Globals.m_nMaxClients = 2;
	EXPECT_EQ(UTIL_GetLocalPlayer(), nullptr);
	EXPECT_EQ(UTIL_GetListenServerHost(), m_Players[0]);
}

TEST_F(PlayerTest, CommandsFromTheServerOrClientOneAreAdmin)
{
	AddPlayers(2);
	// Index 0 stands for the server itself and 1 for the first client; from 2 on a command is not
	// an admin's.
	for (int index : {0, 1, 2})
	{
		UTIL_SetCommandClientIndex(index);
		EXPECT_EQ(UTIL_IsCommandFromServerAdmin(), index < 2) << index;
	}
	UTIL_SetCommandClientIndex(2);
	EXPECT_EQ(UTIL_GetCommandClient(), m_Players[1]);
	UTIL_SetCommandClientIndex(0);
	EXPECT_EQ(UTIL_GetCommandClient(), nullptr);
}

// With a rate of 50, 0.133 - 0.0325 = 0.1005 s gives 100 ms. A rate of 0 or below counts as 1, so
// the amount taken off is 0.5 + 0.0225 = 0.5225 s. Results are held between 5 and 1000.
TEST(UtilPingFromLatency, SubtractsTheCommandIntervalAndClamps)
{
	struct Case
	{
		float m_flLatency;
		int m_nRate;
		int m_nExpected;
	};
	// NaN compares false with everything and can slip through a simple clamp; the expected result
	// is the lower limit.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// 0.5 / 50 + 0.015 + 0.0075 = 0.0325 s.
	const Case cases[] = {{0.133f, 50, 100}, {0.0f, 50, 5},		{30.0f, 50, 1000},
						  {0.5225f, 0, 5},	{1.5225f, -3, 1000}, {nan, 50, 5}};
	for (const Case &c : cases)
		EXPECT_EQ(UTIL_PingFromLatency(c.m_flLatency, c.m_nRate), c.m_nExpected) << c.m_flLatency << " " << c.m_nRate;
}

TEST_F(PlayerTest, ConnectionInfoOfLocalClientsBotsAndEmptySlots)
{
	AddPlayers(2);
	// Starting from -1 shows that both outputs are really written.
	int ping = -1, loss = -1;
	UTIL_GetPlayerConnectionInfo(1, ping, loss);
	EXPECT_EQ(ping, 5);
	EXPECT_EQ(loss, 0);

	m_Players[1]->m_bFake = true;
	// Index 2 is the bot, 3 is beyond the two players and 0 is no player. All of them report zeros
	// and not the minimum of 5.
	for (int index : {2, 3, 0})
	{
		ping = loss = -1;
		UTIL_GetPlayerConnectionInfo(index, ping, loss);
		EXPECT_EQ(ping, 0) << index;
		EXPECT_EQ(loss, 0) << index;
	}
}

TEST_F(PlayerTest, CaptionFilterDropsPlayersWhoTurnedCaptionsOff)
{
	AddPlayers(4);
	// Clients 1 and 4 are dropped, as "off" counts the same as "0". Client 3 has no value set and
	// stays, so only an explicit refusal removes a player.
	EngineServer().Clients().SetConVarValue(1, "closecaption", "0");
	EngineServer().Clients().SetConVarValue(2, "closecaption", "1");
	EngineServer().Clients().SetConVarValue(4, "closecaption", "off");
	CRecipientFilter filter;
	filter.AddAllPlayers();
	RemoveRecipientsWithoutCaptions(filter);
	ASSERT_EQ(filter.GetRecipientCount(), 2);
	EXPECT_EQ(filter.GetRecipientIndex(0), 2);
	EXPECT_EQ(filter.GetRecipientIndex(1), 3);
}

TEST_F(PlayerTest, AMadePlayerIsSimulatedBeforeItSpawns)
{
	AddPlayers(1);
	EXPECT_FALSE(m_Players[0]->IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION)) << "its class is known once it is made";
	EXPECT_TRUE(m_Players[0]->IsEFlagSet(ENTFLAG_NO_THINK)) << "nothing is scheduled yet";
}

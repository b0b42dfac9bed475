// The engine's player information through the host: the client's player
// resource shows each connected player under the name the host's server knows,
// with the bot and relay-TV flags the engine keeps of it; slots without a
// connected client answer nothing.
#include "hostprocessfixture.h"

#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <set>
#include <gtest/gtest.h>
#include <string>

namespace hostplayerinfo
{
// The host's engine services with four client slots, given back as they were.
class EnginePlayerInfoTest : public ::testing::Test
{
protected:
	static constexpr int CLIENT_SLOTS = 4;

	void SetUp() override
	{
		EngineServer().SetMaxClients(CLIENT_SLOTS);
		EngineClient().SetMaxClients(CLIENT_SLOTS);
	}
	void TearDown() override
	{
		EngineServer().SetMaxClients(m_nServerSlots);
		EngineClient().SetMaxClients(m_nClientSlots);
	}

private:
	int m_nServerSlots = EngineServer().Clients().MaxClients();
	int m_nClientSlots = EngineClient().GetMaxClients();
};

TEST_F(EnginePlayerInfoTest, ConnectedSlotsAnswerWithTheServersNameAndFlags)
{
	CServerClients &clients = EngineServer().Clients();
	const std::string longName(40, 'n');
	ASSERT_EQ(clients.Connect("Player", false), 1);
	ASSERT_EQ(clients.Connect(longName.c_str(), true), 2);
	ASSERT_EQ(clients.Connect("QDTV", true), 3);
	clients.MarkRelay(3);
	struct Case
	{
		int m_nIndex;
		bool m_bAnswers;
		std::string m_Name;
		int m_nFlag1;
		int m_nFlag2;
	};
	const Case cases[] = {
		{-1, false, "", 0, 0},
		{0, false, "", 0, 0},
		{1, true, "Player", 0, 0},
		// A long name fills the 32 bytes, without a terminator.
		{2, true, std::string(32, 'n'), 1, 0},
		{3, true, "QDTV", 1, 1},
		// A free slot, and one past the last.
		{4, false, "", 0, 0},
		{5, false, "", 0, 0},
	};
	for (const Case &c : cases)
	{
		EnginePlayerInfo_t info;
		std::memset(info.m_szName, 'x', sizeof(info.m_szName));
		info.m_nInfoFlag1 = info.m_nInfoFlag2 = 7;
		EXPECT_EQ(EngineClient().GetPlayerInfo(c.m_nIndex, info), c.m_bAnswers) << c.m_nIndex;
		EXPECT_EQ(std::string(info.m_szName, strnlen(info.m_szName, sizeof(info.m_szName))), c.m_Name) << c.m_nIndex;
		EXPECT_EQ(info.m_nInfoFlag1, c.m_nFlag1) << c.m_nIndex;
		EXPECT_EQ(info.m_nInfoFlag2, c.m_nFlag2) << c.m_nIndex;
		EXPECT_FALSE(info.m_bHasCustomFile) << c.m_nIndex;
	}

	// The relay mark goes with the connection: the next client in the slot is no relay.
	clients.Disconnect(3);
	ASSERT_EQ(clients.Connect("Later", true), 3);
	EnginePlayerInfo_t info;
	ASSERT_TRUE(EngineClient().GetPlayerInfo(3, info));
	EXPECT_STREQ(info.m_szName, "Later");
	EXPECT_EQ(info.m_nInfoFlag2, 0);
}

// The unique id stands for the player in every session: the same kind of
// client under the same name gets the same id, in any slot, and names that
// share their first 32 characters still differ.
TEST_F(EnginePlayerInfoTest, EachPlayerHasAUniqueIdThatLastsAcrossConnections)
{
	CServerClients &clients = EngineServer().Clients();
	const std::string longName(40, 'n');
	const std::string otherLongName = longName + "m";
	ASSERT_EQ(clients.Connect("Player", false), 1);
	ASSERT_EQ(clients.Connect("Bob", true), 2);
	ASSERT_EQ(clients.Connect(longName.c_str(), true), 3);
	ASSERT_EQ(clients.Connect(otherLongName.c_str(), true), 4);
	std::set<std::string> ids;
	for (int nIndex = 1; nIndex <= 4; ++nIndex)
	{
		EnginePlayerInfo_t info;
		ASSERT_TRUE(EngineClient().GetPlayerInfo(nIndex, info));
		const std::string id(info.m_szUniqueId, strnlen(info.m_szUniqueId, sizeof(info.m_szUniqueId)));
		EXPECT_LT(id.size(), sizeof(info.m_szUniqueId)) << "terminated: " << nIndex;
		EXPECT_EQ(id.rfind(nIndex == 1 ? "LOCAL_" : "BOT_", 0), 0u) << id;
		ids.insert(id);
	}
	EXPECT_EQ(ids.size(), 4u);

	EnginePlayerInfo_t before;
	ASSERT_TRUE(EngineClient().GetPlayerInfo(2, before));
	clients.Disconnect(2);
	clients.Disconnect(1);
	ASSERT_EQ(clients.Connect("Bob", true), 1);
	EnginePlayerInfo_t after;
	ASSERT_TRUE(EngineClient().GetPlayerInfo(1, after));
	EXPECT_EQ(std::memcmp(before.m_szUniqueId, after.m_szUniqueId, sizeof(after.m_szUniqueId)), 0);
	ASSERT_EQ(clients.Connect("Bob", false), 2);
	EnginePlayerInfo_t local;
	ASSERT_TRUE(EngineClient().GetPlayerInfo(2, local));
	EXPECT_NE(std::memcmp(local.m_szUniqueId, after.m_szUniqueId, sizeof(after.m_szUniqueId)), 0)
		<< "a bot and a network client of one name are two players";
}

TEST_F(EnginePlayerInfoTest, AUserIdNamesTheSlotOfItsConnectedPlayer)
{
	CServerClients &clients = EngineServer().Clients();
	const int nFirst = clients.Connect("First", false);
	const int nSecond = clients.Connect("Second", true);
	ASSERT_GT(nFirst, 0);
	ASSERT_GT(nSecond, 0);
	const int nFirstId = clients.UserId(nFirst);
	const int nSecondId = clients.UserId(nSecond);
	ASSERT_NE(nFirstId, nSecondId);
	EXPECT_EQ(EngineClient().GetPlayerForUserID(nFirstId), nFirst);
	EXPECT_EQ(EngineClient().GetPlayerForUserID(nSecondId), nSecond);
	EXPECT_EQ(EngineClient().GetPlayerForUserID(nSecondId + 1000), 0) << "no such user";
	EXPECT_EQ(EngineClient().GetPlayerForUserID(-1), 0) << "a free slot's id is no user";

	clients.Disconnect(nSecond);
	EXPECT_EQ(EngineClient().GetPlayerForUserID(nSecondId), 0) << "the user left";
	clients.Disconnect(nFirst);
}

class HostPlayerInfoTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		std::filesystem::create_directories(m_Dir.Path() / "game" / "input");
		std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
		std::ofstream(m_Dir.Path() / "game" / "maps" / "t.map")
			<< "{ \"classname\" \"worldspawn\"\n{ box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
			   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";
		// The player resource sends its slots a while after the players join.
		std::ofstream(m_Dir.Path() / "game" / "input" / "players.txt") << "150\n"
																		  "bind l cl_players\n"
																		  "key l down\n"
																		  "key l up\n"
																		  "10\n";
	}
};

// The client's voice status blocks the fake client its ban file names: it
// tells the server "vban 2", and the server's next "VoiceMask" carries the
// ban back; the file is written again when the client shuts down.
TEST_F(HostPlayerInfoTest, TheVoiceBanFileReachesTheServerAndComesBackInItsMask)
{
	CServerClients clients;
	clients.SetMaxClients(1);
	ASSERT_EQ(clients.Connect("Bob", true), 1);
	std::string id(clients.UniqueId(1));
	id.resize(32, '\0');
	const std::string banFile = std::string("\x01\x00\x00\x00", 4) + id;
	std::ofstream(m_Dir.Path() / "game" / "voice_ban.dt", std::ios::binary) << banFile;
	std::ofstream(m_Dir.Path() / "game" / "input" / "wait.txt") << "150\n";

	const testsupport::ProcessResult result =
		Host({"-game", "game", "-maxplayers", "4", "+voice_serverdebug", "1", "+voice_clientdebug", "1", "+map", "t",
			  "+fakeclient", "Bob", "+input_play", "wait"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	const size_t sent = out.find("CVoiceStatus::UpdateServerState: Sending 'vban 2'\n");
	ASSERT_NE(sent, std::string::npos) << out;
	const size_t taken = out.find("CVoiceGameMgr::ClientCommand: vban (0x2) from 0\n", sent);
	ASSERT_NE(taken, std::string::npos) << out.substr(sent);
	EXPECT_NE(out.find("    - m_ServerBannedPlayers[0] = 2\n", taken), std::string::npos) << out.substr(taken);
	std::ifstream saved(m_Dir.Path() / "game" / "voice_ban.dt", std::ios::binary);
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()), banFile);
}

TEST_F(HostPlayerInfoTest, TheClientNamesEachConnectedPlayerAsTheServerKnowsIt)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "-maxplayers", "4", "+map", "t", "+fakeclient", "Bob", "+qdtv_start", "+input_play",
			  "players"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	const size_t at = out.find("cl_players: ");
	ASSERT_NE(at, std::string::npos) << "the input script lists the client's players\n" << out;
	EXPECT_EQ(out.compare(at, 26, "cl_players: 3 connected\n  "), 0) << out.substr(at, 300);
	struct Case
	{
		const char *m_pszLine;
	};
	const Case cases[] = {
		// The local client in the first slot.
		{"  player 1 \"Player\" team 0 local\n"},
		// A bot: flag byte 1.
		{"  player 2 \"Bob\" team 0 bot\n"},
		// The relay-TV client is a bot too: both flag bytes.
		{"  player 3 \"QDTV\" team 0 bot relay\n"},
	};
	for (const Case &c : cases)
		EXPECT_NE(out.find(c.m_pszLine, at), std::string::npos) << c.m_pszLine << out.substr(at, 300);
	// The free slot is not listed.
	EXPECT_EQ(out.find("  player 4 ", at), std::string::npos) << out.substr(at, 300);
}
} // namespace hostplayerinfo

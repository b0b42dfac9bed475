// The game-event manager "GAMEEVENTSMANAGER001": event files read through the
// file system module, events fired to listeners and packed for the clients.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/gameeventmanager.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;
using testsupport::CSpewCapture;

namespace
{
// Remembers, for every event it hears, its name and the keys asked for.
class CRecordingListener : public IGameEventListener
{
public:
	void FireGameEvent(IGameEvent *pEvent) override
	{
		m_Heard.push_back(std::string(pEvent->GetName()) + " userid=" + std::to_string(pEvent->GetInt("userid")) +
						  " text=" + pEvent->GetString("text", "-"));
	}
	std::vector<std::string> m_Heard;
};

class GameEventTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(m_pFileSystem, nullptr);
		fs::create_directories(m_FileSystem.GameDir() / "resource");
		m_Manager.SetFileSystem(m_pFileSystem);
	}

	void WriteEvents(const char *pszName, const std::string &text)
	{
		std::ofstream(m_FileSystem.GameDir() / "resource" / pszName) << text;
	}
	int Load(const std::string &text)
	{
		WriteEvents("events.res", text);
		return m_Events.LoadEventsFromFile("resource/events.res");
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQFileSystem *m_pFileSystem = m_FileSystem.Get();
	CGameEventManager m_Manager;
	IGameEventManager &m_Events = m_Manager;
};

TEST_F(GameEventTest, TheSampleGameDefinesTheEventsTheGameFires)
{
	ASSERT_TRUE(m_pFileSystem->SetGameDirectory(VANTIRA_GAME_DIR));
	EXPECT_EQ(m_Events.LoadEventsFromFile("resource/gameevents.res"), 10);
	EXPECT_EQ(m_Events.LoadEventsFromFile("resource/ModEvents.res"), 3);
	for (const char *pszName : {"server_spawn", "player_connect", "player_disconnect", "player_activate", "player_team",
								"player_death", "player_hurt", "player_changename", "player_say", "game_newmap",
								"break_prop", "break_breakable", "door_moving"})
		EXPECT_NE(m_Manager.FindDescriptor(pszName), nullptr) << pszName;
	const GameEventDescriptor_t *pTeam = m_Manager.FindDescriptor("player_team");
	ASSERT_EQ(pTeam->m_Keys.size(), 4u);
	EXPECT_EQ(pTeam->m_Keys[3].m_Name, "disconnect");
	EXPECT_EQ(pTeam->m_Keys[3].m_nType, EVENT_KEY_BOOL);
}

TEST_F(GameEventTest, FiredEventsReachServerListenersAndArePackedForTheClients)
{
	ASSERT_EQ(Load("\"gameevents\" { \"player_say\" { \"userid\" \"short\" \"text\" \"string\" \"secret\" \"local\" }"
				   " \"player_hurt\" { \"userid\" \"short\" \"health\" \"byte\" \"dead\" \"bool\" \"scale\" \"float\""
				   " \"total\" \"long\" } }"),
			  2);
	CRecordingListener server, server2, client;
	ASSERT_TRUE(m_Events.AddListener(&server, true));
	ASSERT_TRUE(m_Events.AddListener(&server2, true));
	ASSERT_TRUE(m_Events.AddListener(&client, false));

	KeyValues *pSay = new KeyValues("player_say");
	pSay->SetInt("userid", 3);
	pSay->SetString("text", "hello there");
	pSay->SetInt("secret", 99);
	EXPECT_TRUE(m_Events.FireEvent(pSay));

	KeyValues *pHurt = new KeyValues("player_hurt");
	pHurt->SetInt("userid", -2);
	pHurt->SetInt("health", 300);
	pHurt->SetInt("dead", 5);
	pHurt->SetFloat("scale", 0.5f);
	pHurt->SetInt("total", -100000);
	EXPECT_TRUE(m_Events.FireEventServerOnly(pHurt));

	std::vector<std::string> heard = {"player_say userid=3 text=hello there", "player_hurt userid=-2 text=-"};
	EXPECT_EQ(server.m_Heard, heard);
	EXPECT_EQ(server2.m_Heard, heard);
	EXPECT_TRUE(client.m_Heard.empty()) << "client listeners hear events when they reach the client";

	std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
	ASSERT_EQ(queue.size(), 1u) << "server-only events stay on the server";
	CBitReader reader(queue[0].m_Data.data(), static_cast<int>(queue[0].m_Data.size()), queue[0].m_nBits);
	EXPECT_EQ(static_cast<int>(reader.ReadUnsignedBits(CGameEventManager::EVENT_ID_BITS)),
			  m_Manager.FindDescriptor("player_say")->m_nEventId);
	EXPECT_EQ(reader.ReadShort(), 3);
	char text[64];
	ASSERT_TRUE(reader.ReadString(text, sizeof(text)));
	EXPECT_STREQ(text, "hello there");
	EXPECT_EQ(reader.GetNumBitsLeft(), 0) << "local keys are not sent";

	// Both are kept for the console with every defined key, unset ones empty.
	const std::deque<std::string> fired(m_Manager.FiredLog());
	EXPECT_EQ(fired, (std::deque<std::string>{"player_say userid=3 text=hello there secret=99",
											  "player_hurt userid=-2 health=300 dead=5 scale=0.500000 total=-100000"}));
}

TEST_F(GameEventTest, EveryKeyTypeTravelsInItsOwnWidth)
{
	ASSERT_EQ(Load("\"e\" { \"typed\" { \"s\" \"short\" \"b\" \"byte\" \"t\" \"bool\" \"f\" \"float\" \"l\" \"long\" } }"), 1);
	KeyValues *pEvent = m_Events.CreateEvent("typed");
	ASSERT_NE(pEvent, nullptr);
	EXPECT_EQ(pEvent->GetInt("b", -1), 0) << "created events hold every key at zero";
	pEvent->SetInt("s", -2);
	pEvent->SetInt("b", 300);
	pEvent->SetInt("t", 5);
	pEvent->SetFloat("f", 0.5f);
	pEvent->SetInt("l", -100000);
	ASSERT_TRUE(m_Events.FireEvent(pEvent));

	std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
	ASSERT_EQ(queue.size(), 1u);
	EXPECT_EQ(queue[0].m_nBits, CGameEventManager::EVENT_ID_BITS + 16 + 8 + 1 + 32 + 32);
	CBitReader reader(queue[0].m_Data.data(), static_cast<int>(queue[0].m_Data.size()), queue[0].m_nBits);
	reader.ReadUnsignedBits(CGameEventManager::EVENT_ID_BITS);
	EXPECT_EQ(reader.ReadShort(), -2);
	EXPECT_EQ(reader.ReadUInt8(), 300u & 0xFF);
	EXPECT_EQ(reader.ReadBit(), 1);
	EXPECT_EQ(reader.ReadFloat(), 0.5f);
	EXPECT_EQ(reader.ReadInt32(), -100000);
	EXPECT_EQ(m_Events.CreateEvent("nonexistent"), nullptr);
}

TEST_F(GameEventTest, UndefinedEventsAreRefusedAndFreed)
{
	ASSERT_EQ(Load("\"gameevents\" { \"player_say\" { \"userid\" \"short\" } }"), 1);
	CRecordingListener server;
	m_Events.AddListener(&server, true);
	CSpewCapture capture;
	EXPECT_FALSE(m_Events.FireEvent(new KeyValues("player_explode")));
	EXPECT_FALSE(m_Events.FireEventServerOnly(new KeyValues("player_said")));
	EXPECT_FALSE(m_Events.FireEvent(nullptr));
	EXPECT_TRUE(server.m_Heard.empty());
	EXPECT_TRUE(m_Manager.ClientQueue().empty());
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Game event \"player_explode\" is not defined"), std::string::npos);
}

TEST_F(GameEventTest, BadDefinitionsAreReportedAndTheRestIsRead)
{
	CSpewCapture capture;
	EXPECT_EQ(Load("\"gameevents\" {\n"
				   " \"flat\" \"value\"\n"
				   " \"good\" { \"userid\" \"short\" \"odd\" \"int64\" \"nested\" { \"x\" \"short\" } \"name\" \"string\" }\n"
				   "}"),
			  1);
	const GameEventDescriptor_t *pGood = m_Manager.FindDescriptor("good");
	ASSERT_NE(pGood, nullptr);
	ASSERT_EQ(pGood->m_Keys.size(), 2u);
	EXPECT_EQ(pGood->m_Keys[1].m_Name, "name");
	std::string warnings = capture.TextOf(SPEW_WARNING);
	// Key names share one case-blind symbol table, which keeps the spelling it
	// met first: another reader may have met "Flat" before.
	std::string folded = warnings;
	std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
	EXPECT_NE(folded.find("game event \"flat\" is a value"), std::string::npos) << warnings;
	EXPECT_NE(warnings.find("key \"odd\" of game event \"good\" has unknown type \"int64\""), std::string::npos)
		<< warnings;
	EXPECT_NE(warnings.find("key \"nested\" of game event \"good\" has unknown type \"a block\""), std::string::npos);

	EXPECT_EQ(m_Events.LoadEventsFromFile("resource/missing.res"), 0);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Game events: cannot read \"resource/missing.res\""),
			  std::string::npos);
	EXPECT_EQ(m_Events.LoadEventsFromFile("../outside.res"), 0);
}

TEST_F(GameEventTest, ALaterDefinitionReplacesTheKeysAndKeepsTheNumber)
{
	ASSERT_EQ(Load("\"a\" { \"first\" { \"k\" \"short\" } \"second\" { \"k\" \"short\" } }"), 2);
	WriteEvents("more.res", "\"b\" { \"second\" { \"k\" \"string\" \"j\" \"bool\" } \"third\" { } }");
	EXPECT_EQ(m_Events.LoadEventsFromFile("resource/more.res"), 2);
	EXPECT_EQ(m_Manager.EventCount(), 3);
	const GameEventDescriptor_t *pSecond = m_Manager.FindDescriptor("second");
	EXPECT_EQ(pSecond->m_nEventId, 1);
	ASSERT_EQ(pSecond->m_Keys.size(), 2u);
	EXPECT_EQ(pSecond->m_Keys[0].m_nType, EVENT_KEY_STRING);
	EXPECT_EQ(m_Manager.Descriptor(2)->m_Name, "third");
}

TEST_F(GameEventTest, ListenersAreAddedOnceAndCanLeaveWhileHearing)
{
	ASSERT_EQ(Load("\"e\" { \"ping\" { } }"), 1);
	class CLeavingListener : public IGameEventListener
	{
	public:
		explicit CLeavingListener(IGameEventManager &events) : m_Events(events) {}
		void FireGameEvent(IGameEvent *) override
		{
			++m_nHeard;
			m_Events.RemoveListener(this);
		}
		IGameEventManager &m_Events;
		int m_nHeard = 0;
	} leaving(m_Events);
	CRecordingListener staying;
	EXPECT_TRUE(m_Events.AddListener(&leaving, true));
	EXPECT_FALSE(m_Events.AddListener(&leaving, true));
	EXPECT_FALSE(m_Events.AddListener(nullptr, true));
	EXPECT_TRUE(m_Events.AddListener(&staying, true));

	m_Events.FireEvent(m_Events.CreateEvent("ping"));
	m_Events.FireEvent(m_Events.CreateEvent("ping"));
	EXPECT_EQ(leaving.m_nHeard, 1);
	EXPECT_EQ(staying.m_Heard.size(), 2u);
}

TEST_F(GameEventTest, AnEventTooLongForTheClientsStillReachesTheServer)
{
	ASSERT_EQ(Load("\"e\" { \"player_say\" { \"userid\" \"short\" \"text\" \"string\" } }"), 1);
	CRecordingListener server;
	m_Events.AddListener(&server, true);
	KeyValues *pSay = new KeyValues("player_say");
	pSay->SetString("text", std::string(CGameEventManager::MAX_EVENT_BYTES, 'a').c_str());
	CSpewCapture capture;
	EXPECT_TRUE(m_Events.FireEvent(pSay));
	EXPECT_EQ(server.m_Heard.size(), 1u);
	EXPECT_TRUE(m_Manager.ClientQueue().empty());
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("was not sent to the clients"), std::string::npos);
}
} // namespace

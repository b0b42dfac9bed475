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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using testsupport::CSpewCapture;

namespace
{
// Remembers, for every event it hears, its name and the keys asked for.
class CRecordingListener : public IGameEventListener
{
public:
	// The default "-" shows up only when the event has no text, so a listener's line tells a
	// missing key from an empty one: player_hurt without a text is kept as "player_hurt userid=-2
	// text=-".
	void FireGameEvent(IGameEvent *pEvent) override
	{
		m_Heard.push_back(std::string(pEvent->GetName()) + " userid=" + std::to_string(pEvent->GetInt("userid")) +
						  " text=" + pEvent->GetString("text", "-"));
	}
	std::vector<std::string> m_Heard;
};

// A key's own value as ":type=value", read without the converting getters so
// that describing a key changes nothing; empty for a block.
std::string DescribeValue(KeyValues *pKey)
{
	switch (pKey->GetValueType())
	{
	case KeyValues::TYPE_STRING:
		return std::string(":string=") + pKey->GetString();
	case KeyValues::TYPE_FLOAT:
		return ":float=" + std::to_string(pKey->GetFloat());
	case KeyValues::TYPE_INT:
		return ":int=" + std::to_string(pKey->GetInt());
	default:
		return "";
	}
}

// The keys below a node in list order, "name:type=value" each, a key's own keys
// in braces after it.
std::string DescribeKeys(KeyValues *pNode)
{
	std::string text;
	for (KeyValues *pKey = pNode->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		// The space goes in front of the second and later keys only, so the result has none at
		// either end and can be compared as a whole string.
		if (!text.empty())
			text += ' ';
		text += pKey->GetName() + DescribeValue(pKey);
		// A key may have a value and keys of its own at once; both are then written, as in
		// "a:int=0{b:int=5 c:string=deep}".
		if (pKey->GetFirstSubKey())
			text += "{" + DescribeKeys(pKey) + "}";
	}
	return text;
}

// An event's own value, if it has one, then its keys.
std::string DescribeEvent(KeyValues *pEvent)
{
	// An event gets a value of its own from a key without a name. The bar parts that value from
	// the keys, as in ":int=44 | x:int=0".
	std::string own = DescribeValue(pEvent);
	return own.empty() ? DescribeKeys(pEvent) : own + " | " + DescribeKeys(pEvent);
}

// Remembers every event it hears as DescribeEvent gives it.
class CDescribingListener : public IGameEventListener
{
public:
	void FireGameEvent(IGameEvent *pEvent) override { m_Heard.push_back(DescribeEvent(pEvent)); }
	std::vector<std::string> m_Heard;
};

// The first nBits of a packet; the bits after them in its last byte were never written.
std::vector<uint8_t> PacketBits(const std::vector<uint8_t> &data, int nBits)
{
	// Rounds up to whole bytes: 17 bits take (17 + 7) / 8 = 3 bytes.
	std::vector<uint8_t> bits(data.begin(), data.begin() + (nBits + 7) / 8);
	// Keeps the low bits of the last byte: for 17 bits one is left over, so the mask is (1 << 1) -
	// 1 = 1. A count divisible by 8 must skip this, as its mask would be 0 and wipe a byte that
	// was fully written.
	if (nBits % 8)
		bits.back() &= static_cast<uint8_t>((1u << (nBits % 8)) - 1);
	return bits;
}

// Gives each test a fresh manager over a temporary game directory, so event numbers, listeners,
// the queue and the log start anew. Tests fire and load through the interface m_Events and look at
// descriptors, the queue and the log through m_Manager, which is the same object.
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
		// The stream is a temporary, closed and flushed at the end of this statement, so the file
		// is complete before it is read.
		std::ofstream(m_FileSystem.GameDir() / "resource" / pszName) << text;
	}
	// Returns how many events the manager took from the text. Each call overwrites the same file,
	// but the manager keeps what it read before, so a second load in one test adds to the earlier
	// definitions.
	int Load(const std::string &text)
	{
		WriteEvents("events.res", text);
		return m_Events.LoadEventsFromFile("resource/events.res");
	}

	// The order of these members matters: m_pFileSystem is initialised from m_FileSystem, and the
	// manager, which is handed that pointer, is destroyed before the file system.
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQFileSystem *m_pFileSystem = m_FileSystem.Get();
	CGameEventManager m_Manager;
	IGameEventManager &m_Events = m_Manager;
};

TEST_F(GameEventTest, TheSampleGameDefinesTheEventsTheGameFires)
{
	// Turns from the temporary directory to the sample game's own files. The counts below are
	// exact, 10 and 3 for the 13 names listed, so an event added to either file needs a change
	// here.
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

// Follows two events down both ways out of the manager: straight to the server's listeners, and as
// bits into the queue for the clients. Only player_say may take the second way.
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

	// The event belongs to the manager once it is fired, so the test neither destroys it nor
	// touches it afterwards.
	KeyValues *pSay = new KeyValues("player_say");
	pSay->SetInt("userid", 3);
	pSay->SetString("text", "hello there");
	pSay->SetInt("secret", 99);
	EXPECT_TRUE(m_Events.FireEvent(pSay));

	KeyValues *pHurt = new KeyValues("player_hurt");
	pHurt->SetInt("userid", -2);
	// 300 is more than a byte holds and 5 more than a bool does. The log line expected below still
	// shows both whole, because values are narrowed only for the wire.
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
	// The reader is given the exact bit count, not just the byte count, so the check for zero bits
	// left is not upset by the padding of the last byte.
	CBitReader reader(queue[0].m_Data.data(), static_cast<int>(queue[0].m_Data.size()), queue[0].m_nBits);
	// A packet begins with the event's number; the values follow without names, in the order of
	// the definition. Reader and writer must therefore agree on the definition.
	EXPECT_EQ(static_cast<int>(reader.ReadUnsignedBits(CGameEventManager::EVENT_ID_BITS)),
			  m_Manager.FindDescriptor("player_say")->m_nEventId);
	EXPECT_EQ(reader.ReadShort(), 3);
	char text[64];
	ASSERT_TRUE(reader.ReadString(text, sizeof(text)));
	EXPECT_STREQ(text, "hello there");
	EXPECT_EQ(reader.GetNumBitsLeft(), 0) << "local keys are not sent";

	// Both are kept for the console with every defined key, unset ones empty.
	const std::deque<std::string> fired(m_Manager.FiredLog());
	// The local key "secret" is logged although it was not sent.
	EXPECT_EQ(fired, (std::deque<std::string>{"player_say userid=3 text=hello there secret=99",
											  "player_hurt userid=-2 health=300 dead=5 scale=0.500000 total=-100000"}));
}

// Fills the stack below the caller with the byte, where the next call's locals will lie.
[[gnu::noinline]] void FillStackBelow(uint8_t value)
{
	// Volatile keeps the compiler from dropping writes that nobody reads, and noinline gives the
	// array a frame of its own, which is free again for the next call when this one returns.
	volatile uint8_t filler[16384];
	for (volatile uint8_t &byte : filler)
		byte = value;
}

// Fires the same event over three different stack fillings. If the packer sent bits of a local
// buffer that it never wrote, the packets would differ.
TEST_F(GameEventTest, APacketsBitsPastTheEventsEndAreZeros)
{
	ASSERT_EQ(Load("\"e\" { \"flag\" { \"on\" \"bool\" } }"), 1);
	std::vector<std::vector<uint8_t>> packets;
	for (uint8_t dirt : {uint8_t{0xFF}, uint8_t{0x00}, uint8_t{0xA5}})
	{
		KeyValues *pEvent = m_Events.CreateEvent("flag");
		ASSERT_NE(pEvent, nullptr);
		pEvent->SetInt("on", 1);
		// Has to stand directly before FireEvent: a call in between would lay its own frame over
		// the filled bytes.
		FillStackBelow(dirt);
		ASSERT_TRUE(m_Events.FireEvent(pEvent));
		std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
		ASSERT_EQ(queue.size(), 1u);
		ASSERT_EQ(queue[0].m_nBits, CGameEventManager::EVENT_ID_BITS + 1);
		// The bytes are kept whole, not cut by PacketBits, since the bits past the end are the
		// ones under test.
		packets.push_back(queue[0].m_Data);
	}
	EXPECT_EQ(packets[0], packets[1]) << "the stack's bytes do not reach the wire";
	EXPECT_EQ(packets[1], packets[2]);
}

TEST_F(GameEventTest, EveryKeyTypeTravelsInItsOwnWidth)
{
	ASSERT_EQ(Load("\"e\" { \"typed\" { \"s\" \"short\" \"b\" \"byte\" \"t\" \"bool\" \"f\" \"float\" \"l\" \"long\" } }"), 1);
	KeyValues *pEvent = m_Events.CreateEvent("typed");
	ASSERT_NE(pEvent, nullptr);
	// The default of -1 would come back if the key were missing, so 0 shows that the key exists.
	EXPECT_EQ(pEvent->GetInt("b", -1), 0) << "created events hold every key at zero";
	pEvent->SetInt("s", -2);
	pEvent->SetInt("b", 300);
	pEvent->SetInt("t", 5);
	pEvent->SetFloat("f", 0.5f);
	pEvent->SetInt("l", -100000);
	ASSERT_TRUE(m_Events.FireEvent(pEvent));

	std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
	ASSERT_EQ(queue.size(), 1u);
	// The values take 16 + 8 + 1 + 32 + 32 = 89 bits after the event's number, packed without any
	// padding between them.
	EXPECT_EQ(queue[0].m_nBits, CGameEventManager::EVENT_ID_BITS + 16 + 8 + 1 + 32 + 32);
	CBitReader reader(queue[0].m_Data.data(), static_cast<int>(queue[0].m_Data.size()), queue[0].m_nBits);
	reader.ReadUnsignedBits(CGameEventManager::EVENT_ID_BITS);
	EXPECT_EQ(reader.ReadShort(), -2);
	// Only the low eight bits of 300 travel, so 44 arrives.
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
	// The test gives away its only pointer to the event, so a refused event is the manager's to
	// free just like a fired one. The caller must not use it after a false result.
	EXPECT_FALSE(m_Events.FireEvent(new KeyValues("player_explode")));
	EXPECT_FALSE(m_Events.FireEventServerOnly(new KeyValues("player_said")));
	// Null is refused quietly with false, so the result of CreateEvent, which is null for an
	// undefined name, can be passed straight on.
	EXPECT_FALSE(m_Events.FireEvent(nullptr));
	EXPECT_TRUE(server.m_Heard.empty());
	EXPECT_TRUE(m_Manager.ClientQueue().empty());
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Game event \"player_explode\" is not defined"), std::string::npos);
}

TEST_F(GameEventTest, BadDefinitionsAreReportedAndTheRestIsRead)
{
	CSpewCapture capture;
	// One entry is a value instead of a block and is skipped whole. The event "good" loses two of
	// its four keys, the one of unknown type and the nested block, but is still defined and is the
	// 1 counted.
	EXPECT_EQ(Load("\"gameevents\" {\n"
				   " \"flat\" \"value\"\n"
				   " \"good\" { \"userid\" \"short\" \"odd\" \"int64\" \"nested\" { \"x\" \"short\" } \"name\" \"string\" }\n"
				   "}"),
			  1);
	const GameEventDescriptor_t *pGood = m_Manager.FindDescriptor("good");
	ASSERT_NE(pGood, nullptr);
	ASSERT_EQ(pGood->m_Keys.size(), 2u);
	// Skipped keys leave no gap: "name" stood fourth in the text and is second in the descriptor.
	EXPECT_EQ(pGood->m_Keys[1].m_Name, "name");
	std::string warnings = capture.TextOf(SPEW_WARNING);
	// Key names share one case-blind symbol table, which keeps the spelling it
	// met first: another reader may have met "Flat" before.
	std::string folded = warnings;
	// The character is taken as unsigned because tolower is undefined for negative values other
	// than EOF.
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

// Events are numbered from 0 in the order they are first defined: first 0, second 1, third 2.
// Defining "second" again swaps its key list but must not move its number, which is what packets
// carry.
TEST_F(GameEventTest, ALaterDefinitionReplacesTheKeysAndKeepsTheNumber)
{
	ASSERT_EQ(Load("\"a\" { \"first\" { \"k\" \"short\" } \"second\" { \"k\" \"short\" } }"), 2);
	WriteEvents("more.res", "\"b\" { \"second\" { \"k\" \"string\" \"j\" \"bool\" } \"third\" { } }");
	// The load counts the events it read, the redefined one included, while EventCount below
	// counts distinct names: 2 + 2 with one in common makes 3. An event without keys counts as
	// well.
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
			// Changes the list of listeners while the manager is in the middle of telling them,
			// which it has to withstand.
			m_Events.RemoveListener(this);
		}
		IGameEventManager &m_Events;
		int m_nHeard = 0;
	} leaving(m_Events);
	CRecordingListener staying;
	EXPECT_TRUE(m_Events.AddListener(&leaving, true));
	EXPECT_FALSE(m_Events.AddListener(&leaving, true));
	EXPECT_FALSE(m_Events.AddListener(nullptr, true));
	// Added after the leaving listener, so it is next in line when that one goes. Hearing both
	// events shows that the removal does not make the manager skip a neighbour.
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
	// The text alone is as long as the limit; with the event's number, the userid and the closing
	// zero the packet must exceed it.
	pSay->SetString("text", std::string(CGameEventManager::MAX_EVENT_BYTES, 'a').c_str());
	CSpewCapture capture;
	// True means that the event was defined and fired, not that the clients get it; a packet that
	// is too long shows only in the warning and the empty queue.
	EXPECT_TRUE(m_Events.FireEvent(pSay));
	EXPECT_EQ(server.m_Heard.size(), 1u);
	EXPECT_TRUE(m_Manager.ClientQueue().empty());
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("was not sent to the clients"), std::string::npos);
}

// A definition naming a key twice, or naming keys by path or by nothing, and
// an event the game reshapes after making it: the event made, the line logged
// and the event the clients rebuild from the wire.
struct ReshapedEventCase
{
	std::vector<std::pair<const char *, const char *>> m_Keys;
	// A plain function pointer, so the lambdas in the table can capture nothing; they reach the
	// long names as globals.
	void (*m_pfnGame)(KeyValues *pEvent);
	std::string m_Created;
	std::string m_Logged;
	std::string m_Delivered;
};

// A path component is cut to 255 characters: this one names another key than its first 255 characters do.
const std::string LONG_COMPONENT(300, 'p');
// These strings have to stay above the table of cases: globals of one source file are initialised
// in order, and the table stores pointers into them.
const std::string LONG_PATH = LONG_COMPONENT + "/b";
const std::string CUT_COMPONENT(255, 'p');

// In the first case both definitions of "k" share one key, created with the last type. The log
// reads "7x" twice; the wire carries 7 as a short and then "7x" as a string, and the later value
// stays on the client. In the next two cases a local definition neither creates a key nor retypes
// one.
const ReshapedEventCase RESHAPED_EVENT_CASES[] = {
	{{{"k", "short"}, {"k", "string"}}, [](KeyValues *pEvent) { pEvent->SetString("k", "7x"); }, "k:string=",
	 "odd k=7x k=7x", "k:string=7x"},
	{{{"k", "float"}, {"j", "bool"}, {"k", "local"}}, [](KeyValues *pEvent) { pEvent->SetFloat("k", 2.5f); },
	 "k:float=0.000000 j:int=0", "odd k=2.500000 j=0 k=2.500000", "k:float=2.500000 j:int=0"},
	{{{"k", "local"}, {"j", "byte"}, {"k", "long"}}, [](KeyValues *pEvent) { pEvent->SetInt("k", -9); },
	 "j:int=0 k:int=0", "odd k=-9 j=0 k=-9", "j:int=0 k:int=-9"},
	// Names share one case-blind symbol table: both keys are spelt as met first.
	{{{"RepeatedCase", "byte"}, {"repeatedcase", "float"}},
	 [](KeyValues *pEvent) { pEvent->SetInt("REPEATEDCASE", 300); }, "RepeatedCase:float=0.000000",
	 "odd RepeatedCase=300 RepeatedCase=300", "RepeatedCase:float=300.000000"},
	{{{"a/b", "short"}, {"a", "long"}, {"a/c", "string"}},
	 [](KeyValues *pEvent) {
		 // A slash names a key inside another. "a" is a block by the time its own definition is
		 // met, so it is created without a value and logged empty, but its long is still sent and
		 // arrives as 0 beside its two keys.
		 pEvent->SetInt("a/b", 5);
		 pEvent->SetString("a/c", "deep");
	 },
	 "a{b:int=0 c:string=}", "odd a/b=5 a= a/c=deep", "a:int=0{b:int=5 c:string=deep}"},
	{{{LONG_PATH.c_str(), "short"}, {LONG_COMPONENT.c_str(), "byte"}},
	 [](KeyValues *pEvent) {
		 // The path's first component is cut to 255 characters while the plain name below keeps
		 // all 300, so 5 and 6 land in two different keys.
		 pEvent->SetInt(LONG_PATH.c_str(), 5);
		 pEvent->SetInt(LONG_COMPONENT.c_str(), 6);
	 },
	 CUT_COMPONENT + "{b:int=0} " + LONG_COMPONENT + ":int=0", "odd " + LONG_PATH + "=5 " + LONG_COMPONENT + "=6",
	 CUT_COMPONENT + "{b:int=5} " + LONG_COMPONENT + ":int=6"},
	{{{"x", "byte"}, {"", "short"}, {"y", "long"}, {"", "float"}},
	 [](KeyValues *pEvent) { pEvent->SetInt("y", 12); }, ":float=0.000000 | x:int=0 y:int=0",
	 "odd x=0 =0.000000 y=12 =0.000000", ":float=0.000000 | x:int=0 y:int=12"},
	{{{"x", "byte"}, {"", "short"}}, [](KeyValues *pEvent) { pEvent->SetInt(nullptr, 44); }, ":int=0 | x:int=0",
	 "odd x=0 =44", ":int=44 | x:int=0"},
	{{{"n", "long"}, {"s", "string"}, {"b", "bool"}},
	 [](KeyValues *pEvent) {
		 // The game throws the created keys away and adds others in another order and type. Log
		 // and wire still follow the definition: n is logged as 3.750000 but sent as the long 3, s
		 // is missing and travels empty, b arrives as 1 from the text "1", and "extra" appears in
		 // neither.
		 pEvent->ClearChildren();
		 pEvent->SetString("extra", "x");
		 pEvent->SetString("b", "1");
		 pEvent->SetFloat("n", 3.75f);
	 },
	 "n:int=0 s:string= b:int=0", "odd n=3.750000 s= b=1", "n:int=3 s:string= b:int=1"},
	{{{"n", "long"}, {"s", "string"}, {"f", "float"}},
	 [](KeyValues *pEvent) {
		 // Each value is stored in a type other than its definition's and converted when sent:
		 // "-40abc" gives the long -40, and the number 15 the string "15".
		 pEvent->SetString("f", "0.125");
		 pEvent->SetInt("s", 15);
		 pEvent->SetString("n", "-40abc");
	 },
	 "n:int=0 s:string= f:float=0.000000", "odd n=-40abc s=15 f=0.125", "n:int=-40 s:string=15 f:float=0.125000"},
};

// Checks each case at four points in turn: the event as created, the line logged after the game's
// changes, the single packet queued, and the event a client listener hears once that packet is
// delivered.
TEST_F(GameEventTest, RepeatedAndPathNamedKeysAndReshapedEventsTravelAsTheGameLeftThem)
{
	CDescribingListener client;
	m_Events.AddListener(&client, false);
	for (const ReshapedEventCase &test : RESHAPED_EVENT_CASES)
	{
		SCOPED_TRACE(test.m_Logged);
		// Built in code: the event files cannot give a key without a name.
		KeyValues *pRoot = new KeyValues("e");
		KeyValues *pOdd = pRoot->FindKey("odd", true);
		for (const auto &[pszName, pszType] : test.m_Keys)
			pOdd->AppendChild(pszName)->SetString(nullptr, pszType);
		// Each case defines "odd" anew, replacing the keys of the case before, so the result is 1
		// every time.
		ASSERT_EQ(m_Manager.AddDefinitions(pRoot, "code"), 1);
		// The manager has to hold its own copy of the definitions, since the tree they came from
		// is gone before the event is made.
		pRoot->Destroy();

		KeyValues *pEvent = m_Events.CreateEvent("odd");
		ASSERT_NE(pEvent, nullptr);
		EXPECT_EQ(DescribeEvent(pEvent), test.m_Created);
		test.m_pfnGame(pEvent);
		ASSERT_TRUE(m_Events.FireEvent(pEvent));
		EXPECT_EQ(m_Manager.FiredLog().back(), test.m_Logged);
		std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
		ASSERT_EQ(queue.size(), 1u);
		// Emptied just before the delivery, so that the one entry expected below can only come
		// from this packet.
		client.m_Heard.clear();
		ASSERT_TRUE(m_Manager.DeliverToClient(queue[0]));
		ASSERT_EQ(client.m_Heard.size(), 1u);
		EXPECT_EQ(client.m_Heard[0], test.m_Delivered);
	}
}

TEST_F(GameEventTest, KeysTheEventLacksAreAskedOfItsChain)
{
	ASSERT_EQ(Load("\"e\" { \"player_say\" { \"userid\" \"short\" \"text\" \"string\" \"team\" \"byte\" } }"), 1);
	KeyValues *pDefaults = new KeyValues("defaults");
	pDefaults->SetString("text", "from the chain");
	pDefaults->SetInt("team", 2);
	KeyValues *pSay = new KeyValues("player_say");
	pSay->SetInt("userid", 3);
	// This key is not in the definition, so neither the log nor the packet shows it.
	pSay->SetInt("other", 1);
	pSay->SetChain(pDefaults);
	ASSERT_TRUE(m_Events.FireEvent(pSay));
	EXPECT_EQ(m_Manager.FiredLog().back(), "player_say userid=3 text=from the chain team=2");
	// Reading a number as text turns the stored key into a string, and this reaches into the
	// chained block too: team was set as an int and is a string afterwards.
	EXPECT_EQ(DescribeKeys(pDefaults), "text:string=from the chain team:string=2") << "read as text for the log";
	// Firing frees the event but not the block it is chained to, which remains the test's to
	// destroy.
	pDefaults->Destroy();

	std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
	ASSERT_EQ(queue.size(), 1u);
	CBitReader reader(queue[0].m_Data.data(), static_cast<int>(queue[0].m_Data.size()), queue[0].m_nBits);
	reader.ReadUnsignedBits(CGameEventManager::EVENT_ID_BITS);
	EXPECT_EQ(reader.ReadShort(), 3);
	char text[64];
	ASSERT_TRUE(reader.ReadString(text, sizeof(text)));
	EXPECT_STREQ(text, "from the chain");
	EXPECT_EQ(reader.ReadUInt8(), 2u);
}

// An event of twenty thousand keys: the key of number i is "k<i>", typed by the
// case, and set by the game to values that follow from i. Both cases begin with
// a local key, k0, and have a long key k3: the game also sets k0, which the log
// shows and the wire leaves out, and gives k3 a text, which is sent as its number.
constexpr int WIDE_EVENT_KEYS = 20000;
constexpr int WIDE_LOCAL_KEY = 0;
constexpr int WIDE_LOCAL_VALUE = 4242;
constexpr int WIDE_TEXT_KEY = 3;
constexpr int WIDE_TEXT_VALUE = 123;
// Indexed by GameEventKeyType_t, so the order must match that enum's values.
const char *const KEY_TYPE_NAMES[] = {"local", "string", "float", "long", "short", "byte", "bool"};

struct WideEventCase
{
	const char *m_pszName;
	GameEventKeyType_t (*m_pfnTypeOf)(int nKey);
	// Decides which packet the client is given; the test first checks it against the size of the
	// packet it expects.
	bool m_bFitsOnePacket;
};

// Every type in turn: far more than one packet holds.
GameEventKeyType_t EveryTypeInTurn(int nKey)
{
	return static_cast<GameEventKeyType_t>(nKey % 7);
}

// Each thousand keys: every type once, then bools, then local keys, so that the
// whole event fits in one packet.
GameEventKeyType_t MostlyLocal(int nKey)
{
	// The place within the thousand: key 1003 has place 3 and is a long, key 1050 is a bool and
	// key 1500 is local.
	int nPlace = nKey % 1000;
	if (nPlace < 7)
		return static_cast<GameEventKeyType_t>(nPlace);
	return nPlace < 100 ? EVENT_KEY_BOOL : EVENT_KEY_LOCAL;
}

const WideEventCase WIDE_EVENT_CASES[] = {{"every_type", EveryTypeInTurn, false}, {"mostly_local", MostlyLocal, true}};

std::string WideKeyName(int nKey)
{
	return "k" + std::to_string(nKey);
}

int WideIntValue(int nKey)
{
	if (nKey == WIDE_TEXT_KEY)
		return WIDE_TEXT_VALUE;
	// Every fifth key is 0, so that bools of both values occur. The rest lie between -30000 and
	// 29999, which a short holds: key 12 gives 444 - 30000 = -29556.
	return nKey % 5 == 0 ? 0 : (nKey * 37) % 60000 - 30000;
}

float WideFloatValue(int nKey)
{
	// Quarters of these numbers are exact in a float, so the value survives the wire unchanged and
	// prints the same on both sides.
	return static_cast<float>(nKey) * 0.25f;
}

std::string WideStringValue(int nKey)
{
	return "s" + std::to_string(nKey);
}

// The key's value as the log gives it.
std::string WideValueText(GameEventKeyType_t nType, int nKey)
{
	// The log shows values as the game stored them, so bytes and bools are not narrowed here. A
	// local key other than k0 is never set and gives an empty text.
	switch (nType)
	{
	case EVENT_KEY_STRING:
		return WideStringValue(nKey);
	case EVENT_KEY_FLOAT:
		return std::to_string(WideFloatValue(nKey));
	case EVENT_KEY_LOCAL:
		return nKey == WIDE_LOCAL_KEY ? std::to_string(WIDE_LOCAL_VALUE) : "";
	default:
		return std::to_string(WideIntValue(nKey));
	}
}

// What the game does: every key of the made event set to its value, walking the
// keys in order, then the local key set and the long key given a text.
void SetWideValues(KeyValues *pEvent)
{
	for (KeyValues *pKey = pEvent->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		// Skips the "k" and reads the number back from the name.
		int nKey = std::atoi(pKey->GetName() + 1);
		// The type the key was created with picks the setter. Local keys are not in a created
		// event, so this walk does not meet them.
		if (pKey->GetValueType() == KeyValues::TYPE_STRING)
			pKey->SetString(nullptr, WideStringValue(nKey).c_str());
		else if (pKey->GetValueType() == KeyValues::TYPE_FLOAT)
			pKey->SetFloat(nullptr, WideFloatValue(nKey));
		else
			pKey->SetInt(nullptr, WideIntValue(nKey));
	}
	// Creates k0, which the walk could not reach.
	pEvent->SetInt(WideKeyName(WIDE_LOCAL_KEY).c_str(), WIDE_LOCAL_VALUE);
	// Replaces the number k3 already had by the same number as text, so the log reads alike and
	// the long sent must come from a conversion.
	pEvent->SetString(WideKeyName(WIDE_TEXT_KEY).c_str(), std::to_string(WIDE_TEXT_VALUE).c_str());
	// A key outside the definition, which none of the expected texts contains.
	pEvent->SetFloat("not_defined", 1.5f);
}

// What the event holds when made, its log line once the game has set it, its
// packet (of any length) and the keys the clients rebuild from the packet.
struct WideEventExpectation
{
	std::string m_Created;
	std::string m_Logged;
	QueuedGameEvent_t m_Packet;
	std::string m_Delivered;
};

// Works out all four results in one pass over the keys, using only the case's rules and a bit
// writer, not the manager under test.
WideEventExpectation ExpectWideEvent(const WideEventCase &test, int nEventId)
{
	// 1 << 17 is 131072 zeroed bytes, far above the packet limit, so that the event that is too
	// long for one packet can be written whole as well; the overflow check at the end confirms the
	// room.
	WideEventExpectation expected{"", test.m_pszName, {nEventId, std::vector<uint8_t>(1 << 17), 0}, ""};
	CBitWriter writer(expected.m_Packet.m_Data.data(), static_cast<int>(expected.m_Packet.m_Data.size()));
	writer.WriteUnsignedBits(nEventId, CGameEventManager::EVENT_ID_BITS);
	for (int nKey = 0; nKey < WIDE_EVENT_KEYS; ++nKey)
	{
		GameEventKeyType_t nType = test.m_pfnTypeOf(nKey);
		std::string value = WideValueText(nType, nKey);
		expected.m_Logged += " " + WideKeyName(nKey) + "=" + value;
		// The log text is added before this point because local keys are logged; the packet and
		// the rebuilt event leave them out.
		if (nType == EVENT_KEY_LOCAL)
			continue;
		// One separator serves both texts, as they gain a key in the same step and so are empty
		// together only before the first key that is sent.
		std::string name = (expected.m_Created.empty() ? "" : " ") + WideKeyName(nKey);
		int nValue = WideIntValue(nKey);
		switch (nType)
		{
		case EVENT_KEY_STRING:
			writer.WriteString(value.c_str());
			expected.m_Created += name + ":string=";
			expected.m_Delivered += name + ":string=" + value;
			break;
		case EVENT_KEY_FLOAT:
			writer.WriteFloat(WideFloatValue(nKey));
			expected.m_Created += name + ":float=0.000000";
			expected.m_Delivered += name + ":float=" + value;
			break;
		case EVENT_KEY_LONG:
			writer.WriteInt32(nValue);
			expected.m_Created += name + ":int=0";
			expected.m_Delivered += name + ":int=" + value;
			break;
		case EVENT_KEY_SHORT:
			writer.WriteShort(nValue);
			expected.m_Created += name + ":int=0";
			expected.m_Delivered += name + ":int=" + value;
			break;
		case EVENT_KEY_BYTE:
			// Key 12 is a byte when every type comes in turn: its -29556 is logged as it is, but
			// the low eight bits make 140 on the client.
			writer.WriteUInt8(nValue & 0xFF);
			expected.m_Created += name + ":int=0";
			expected.m_Delivered += name + ":int=" + std::to_string(nValue & 0xFF);
			break;
		default:
			writer.WriteBit(nValue != 0);
			expected.m_Created += name + ":int=0";
			expected.m_Delivered += name + (nValue != 0 ? ":int=1" : ":int=0");
			break;
		}
	}
	EXPECT_FALSE(writer.IsOverflowed());
	// Cuts the buffer to the bytes used, so that its size can be compared with the limit and the
	// packet delivered like a queued one.
	expected.m_Packet.m_Data.resize(writer.GetNumBytesWritten());
	expected.m_Packet.m_nBits = writer.GetNumBitsWritten();
	return expected;
}

TEST_F(GameEventTest, AnEventOfTwentyThousandKeysIsMadeSentReadAndLoggedKeyForKey)
{
	CDescribingListener client;
	m_Events.AddListener(&client, false);
	for (const WideEventCase &test : WIDE_EVENT_CASES)
	{
		SCOPED_TRACE(test.m_pszName);
		// SetWideValues relies on these two types: k0 has to be missing from the created event,
		// and k3 has to be sent as a number.
		ASSERT_EQ(test.m_pfnTypeOf(WIDE_LOCAL_KEY), EVENT_KEY_LOCAL);
		ASSERT_EQ(test.m_pfnTypeOf(WIDE_TEXT_KEY), EVENT_KEY_LONG);
		std::string definition = std::string("\"e\" { \"") + test.m_pszName + "\" {";
		for (int nKey = 0; nKey < WIDE_EVENT_KEYS; ++nKey)
			definition += " \"" + WideKeyName(nKey) + "\" \"" + KEY_TYPE_NAMES[test.m_pfnTypeOf(nKey)] + "\"";
		ASSERT_EQ(Load(definition + " } }"), 1);
		const GameEventDescriptor_t *pDescriptor = m_Manager.FindDescriptor(test.m_pszName);
		ASSERT_NE(pDescriptor, nullptr);
		ASSERT_EQ(pDescriptor->m_Keys.size(), static_cast<size_t>(WIDE_EVENT_KEYS));
		WideEventExpectation expected = ExpectWideEvent(test, pDescriptor->m_nEventId);
		ASSERT_EQ(expected.m_Packet.m_Data.size() <= static_cast<size_t>(CGameEventManager::MAX_EVENT_BYTES),
				  test.m_bFitsOnePacket);

		KeyValues *pEvent = m_Events.CreateEvent(test.m_pszName);
		ASSERT_NE(pEvent, nullptr);
		EXPECT_EQ(DescribeEvent(pEvent), expected.m_Created);
		SetWideValues(pEvent);
		// Has to exist before the event is fired to catch the warning about a packet that is too
		// long.
		CSpewCapture capture;
		ASSERT_TRUE(m_Events.FireEvent(pEvent));
		EXPECT_EQ(m_Manager.FiredLog().back(), expected.m_Logged);

		// The packet the server queued when it fits; else the one it would have sent.
		std::deque<QueuedGameEvent_t> queue = m_Manager.TakeClientQueue();
		if (test.m_bFitsOnePacket)
		{
			ASSERT_EQ(queue.size(), 1u);
			EXPECT_EQ(queue[0].m_nBits, expected.m_Packet.m_nBits);
			// Compared through PacketBits so that only bits belonging to the event count.
			EXPECT_EQ(PacketBits(queue[0].m_Data, queue[0].m_nBits),
					  PacketBits(expected.m_Packet.m_Data, expected.m_Packet.m_nBits));
		}
		else
		{
			EXPECT_TRUE(queue.empty());
			EXPECT_NE(capture.TextOf(SPEW_WARNING).find("was not sent to the clients"), std::string::npos);
		}
		client.m_Heard.clear();
		// The event too long to be queued is delivered from the expected packet instead, so
		// reading all of its keys is tested as well; the client side accepts a packet above the
		// sending limit.
		ASSERT_TRUE(m_Manager.DeliverToClient(test.m_bFitsOnePacket ? queue[0] : expected.m_Packet));
		ASSERT_EQ(client.m_Heard.size(), 1u);
		EXPECT_EQ(client.m_Heard[0], expected.m_Delivered);
	}
}
} // namespace

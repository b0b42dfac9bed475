// The engine services the client library is given: the client's save memory,
// its copies of the server's string tables, the partition's suppressed
// client lists, the material system's search, client-side game events, the
// client's own sounds and the server's sentence indices.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/clientstringtables.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/gameeventmanager.h"
#include "engine/level/model.h"
#include "engine/services/materialsystem.h"
#include "engine/services/modelinfo.h"
#include "engine/services/stringtableset.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/ihandleentity.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace
{
TEST(ClientSaveMemoryTest, TokenTableAndLimits)
{
	CEngineClient engine;
	const struct
	{
		size_t m_nCount;
		size_t m_nSize;
		bool m_bGiven;
	} cases[] = {
		{CLIENT_SAVE_TOKEN_ENTRIES, sizeof(const char *), true},
		{0x200000, 1, true},
		{CEngineClient::MAX_SAVE_ALLOCATION, 1, true},
		{CEngineClient::MAX_SAVE_ALLOCATION + 1, 1, false},
		{std::numeric_limits<size_t>::max() / 2 + 1, 2, false},
		{std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max(), false},
	};
	for (const auto &c : cases)
	{
		CSpewCapture spew;
		void *pMemory = engine.SaveAllocMemory(c.m_nCount, c.m_nSize);
		EXPECT_EQ(pMemory != nullptr, c.m_bGiven) << c.m_nCount << " x " << c.m_nSize;
		EXPECT_EQ(spew.Text().empty(), c.m_bGiven) << spew.Text();
		if (pMemory && c.m_nCount == CLIENT_SAVE_TOKEN_ENTRIES)
		{
			const char *const *ppTokens = static_cast<const char *const *>(pMemory);
			for (int i = 0; i < CLIENT_SAVE_TOKEN_ENTRIES; ++i)
				ASSERT_EQ(ppTokens[i], nullptr) << "token " << i << " is not empty";
		}
		engine.SaveFreeMemory(pMemory);
	}
}

// Records what a copy's callback is told.
struct ChangeRecord
{
	std::vector<std::string> m_Changes;

	static void Changed(void *pObject, IQStringTable *, int nIndex, const char *pszString, const void *pData)
	{
		static_cast<ChangeRecord *>(pObject)->m_Changes.push_back(
			std::to_string(nIndex) + ":" + pszString + (pData ? "+data" : ""));
	}
};

class ClientStringTableTest : public ::testing::Test
{
protected:
	CStringTableSet m_Server;
	CClientStringTables m_Client;
	ChangeRecord m_Record;
};

TEST_F(ClientStringTableTest, NewTablesAreAnnouncedInTheServersOrder)
{
	m_Server.CreateStringTable("EffectDispatch", 1024);
	m_Server.CreateStringTable("Materials", 1024);
	EXPECT_EQ(m_Client.Update(m_Server), (std::vector<std::string>{"EffectDispatch", "Materials"}));
	m_Server.CreateStringTable("InfoPanel", 128);
	EXPECT_EQ(m_Client.Update(m_Server), std::vector<std::string>{"InfoPanel"});
	EXPECT_TRUE(m_Client.Update(m_Server).empty());
	ASSERT_NE(m_Client.FindTable("materials"), nullptr);
	EXPECT_EQ(m_Client.FindTable("materials")->GetMaxStrings(), 1024);
	EXPECT_EQ(m_Client.GetTable(2), m_Client.FindTable("InfoPanel"));
}

TEST_F(ClientStringTableTest, CallbackHearsNewStringsAndChangedDataOnce)
{
	IQStringTable *pServer = m_Server.CreateStringTable("InfoPanel", 128);
	pServer->AddString("motd");
	m_Client.Update(m_Server);
	IQStringTable *pCopy = m_Client.FindTable("InfoPanel");
	ASSERT_TRUE(m_Client.SetStringChangedCallback(pCopy, &m_Record, ChangeRecord::Changed));
	EXPECT_EQ(pCopy->GetNumStrings(), 1) << "strings added before the callback are copied";

	const char data[] = "hello";
	const struct
	{
		const char *m_pszStep;
		std::vector<std::string> m_Expected;
	} steps[] = {{"add", {"1:host"}},
				 {"data", {"0:motd+data"}},
				 {"same data", {}},
				 {"clear data", {"0:motd"}},
				 {"nothing", {}}};
	for (const auto &step : steps)
	{
		const std::string name = step.m_pszStep;
		if (name == "add")
			pServer->AddString("host");
		else if (name == "data" || name == "same data")
			pServer->SetStringUserData(0, sizeof(data), data);
		else if (name == "clear data")
			pServer->SetStringUserData(0, 0, nullptr);
		m_Record.m_Changes.clear();
		m_Client.Update(m_Server);
		EXPECT_EQ(m_Record.m_Changes, step.m_Expected) << step.m_pszStep;
	}
	int nLength = 0;
	EXPECT_EQ(pCopy->GetStringUserData(0, &nLength), nullptr);
	EXPECT_STREQ(pCopy->GetString(1), "host");
}

TEST_F(ClientStringTableTest, CopiesAreReadOnlyForTheClient)
{
	m_Server.CreateStringTable("Materials", 4)->AddString("dev/grid");
	m_Client.Update(m_Server);
	IQStringTable *pCopy = m_Client.FindTable("Materials");
	CSpewCapture spew;
	EXPECT_EQ(pCopy->AddString("client/own"), INVALID_STRING_INDEX);
	pCopy->SetStringUserData(0, 1, "x");
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "the server's table is the source"), 2);
	EXPECT_EQ(pCopy->GetNumStrings(), 1);
	EXPECT_EQ(pCopy->GetStringUserData(0, nullptr), nullptr);

	CStringTableSet other;
	IQStringTable *pForeign = other.CreateStringTable("Materials", 4);
	EXPECT_FALSE(m_Client.SetStringChangedCallback(pForeign, &m_Record, ChangeRecord::Changed));
	m_Client.Clear();
	EXPECT_EQ(m_Client.GetNumTables(), 0);
}

class TestHandleEntity : public IHandleEntity
{
public:
	void SetRefEHandle(const CEntityHandleBase &handle) override { m_Handle = handle; }
	const CEntityHandleBase &GetRefEHandle() const override { return m_Handle; }

private:
	CEntityHandleBase m_Handle;
};

// Counts what a box query finds.
class CountingEnumerator : public IPartitionEnumerator
{
public:
	IterationRetval_t EnumElement(IHandleEntity *) override
	{
		++m_nFound;
		return ITERATION_CONTINUE;
	}
	int m_nFound = 0;
};

int FoundAt(CSpatialPartition &partition, SpatialPartitionListMask_t lists, const Vector &point)
{
	CountingEnumerator enumerator;
	partition.EnumerateElementsInBox(lists, point, point, false, &enumerator);
	return enumerator.m_nFound;
}

TEST(PartitionSuppressionTest, SuppressedListsKeepTheirPlacesUntilLifted)
{
	CSpatialPartition partition;
	TestHandleEntity client, server;
	const Vector here(0, 0, 0), there(500, 0, 0), box(8, 8, 8);
	SpatialPartitionHandle_t hClient = partition.CreateHandle(&client);
	SpatialPartitionHandle_t hServer = partition.CreateHandle(&server);
	partition.InsertIntoLists(hClient, PARTLIST_CLIENT_ENTITIES | PARTLIST_CLIENT_SOLID);
	partition.InsertIntoLists(hServer, PARTLIST_SOLID);
	partition.ElementMoved(hClient, here - box, here + box);
	partition.ElementMoved(hServer, here - box, here + box);

	partition.SuppressLists(PARTLIST_CLIENT_SUPPRESSED, true);
	EXPECT_EQ(partition.GetSuppressedLists(), 0xAC);
	partition.ElementMoved(hClient, there - box, there + box);
	partition.ElementMoved(hServer, there - box, there + box);
	EXPECT_EQ(FoundAt(partition, PARTLIST_CLIENT_ENTITIES, here), 1) << "the client element waits";
	EXPECT_EQ(FoundAt(partition, PARTLIST_SOLID, there), 1) << "server lists are not suppressed";

	partition.SuppressLists(PARTLIST_CLIENT_SUPPRESSED, false);
	EXPECT_EQ(partition.GetSuppressedLists(), 0);
	EXPECT_EQ(FoundAt(partition, PARTLIST_CLIENT_ENTITIES, here), 0);
	EXPECT_EQ(FoundAt(partition, PARTLIST_CLIENT_ENTITIES, there), 1) << "the last move takes effect";

	partition.SuppressLists(PARTLIST_CLIENT_SUPPRESSED, true);
	partition.ElementMoved(hClient, here - box, here + box);
	partition.DestroyHandle(hClient);
	partition.SuppressLists(PARTLIST_CLIENT_SUPPRESSED, false);
	EXPECT_EQ(FoundAt(partition, PARTLIST_CLIENT_ENTITIES, here), 0) << "a destroyed element's move is dropped";
}

TEST(MaterialSystemTest, AMaterialExistsWhenItsFileDoes)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	std::filesystem::create_directories(fileSystem.GameDir() / "materials" / "test");
	std::ofstream(fileSystem.GameDir() / "materials" / "test" / "solid.qmt") << "\"Flat\" {}\n";
	CMaterialSystem materials;
	materials.SetFileSystem(fileSystem.Get());
	const struct
	{
		const char *m_pszName;
		bool m_bFound;
	} cases[] = {{"test/solid", true}, {"test/solid.qmt", true}, {"test/missing", false}, {"../outside", false}, {"", false}};
	for (const auto &c : cases)
	{
		CSpewCapture spew;
		IQMaterial *pMaterial = materials.FindMaterial(c.m_pszName, "Precached", true);
		ASSERT_NE(pMaterial, nullptr) << c.m_pszName;
		EXPECT_EQ(!pMaterial->IsErrorMaterial(), c.m_bFound) << c.m_pszName;
		EXPECT_EQ(pMaterial == materials.ErrorMaterial(), !c.m_bFound) << c.m_pszName;
	}
	EXPECT_EQ(materials.FindMaterial("test/solid", "Other"), materials.FindMaterial("test/solid.qmt", "Precached"))
		<< "one material per name";
	EXPECT_NE(materials.QueryInterface("MaterialSystemHardwareConfig012"), nullptr);
	EXPECT_EQ(materials.QueryInterface("QMaterialSystem076"), nullptr);
}

TEST(MaterialSystemTest, AMaterialKeepsTheVariablesItsFileSets)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	const std::filesystem::path dir = fileSystem.GameDir() / "materials" / "vars";
	std::filesystem::create_directories(dir);
	std::ofstream(dir / "pane.qmt") << "// a pane\n\"Glass\"\n{\n\t\"$basetexture\" \"vars/pane\"\n\t\"$CrackMaterial\" "
									   "\"vars/cracked\"\n\t\"$crackmaterial\" \"vars/later\"\n\t\"Proxies\" { \"Sine\" "
									   "{ } }\n\t\"$detail\" \"vars/detail\"\n}\n";
	std::ofstream(dir / "empty.qmt") << "";
	std::ofstream(dir / "noblock.qmt") << "\"Glass\" \"$basetexture\"\n";
	std::ofstream(dir / "unclosed.qmt") << "\"Glass\" { \"$basetexture\" \"vars/unclosed";
	std::ofstream(dir / "binary.qmt") << std::string("\0\xff{{}\"\x01", 7);
	CMaterialSystem materials;
	materials.SetFileSystem(fileSystem.Get());

	IQMaterial *pPane = materials.FindMaterial("vars/pane", "Level");
	EXPECT_STREQ(pPane->GetVariableText("$crackmaterial"), "vars/cracked") << "the first setting counts, in any case";
	EXPECT_STREQ(pPane->GetVariableText("$BaseTexture"), "vars/pane");
	EXPECT_STREQ(pPane->GetVariableText("$detail"), "vars/detail") << "a nested block does not end the variables";
	EXPECT_EQ(pPane->GetVariableText("Proxies"), nullptr) << "a block is no variable";
	EXPECT_EQ(pPane->GetVariableText("$missing"), nullptr);
	EXPECT_EQ(pPane->GetVariableText(nullptr), nullptr);
	EXPECT_EQ(materials.ErrorMaterial()->GetVariableText("$basetexture"), nullptr);

	for (const char *pszName : {"vars/empty", "vars/noblock", "vars/unclosed", "vars/binary"})
	{
		CSpewCapture spew;
		IQMaterial *pMaterial = materials.FindMaterial(pszName, "Level");
		ASSERT_NE(pMaterial, nullptr) << pszName;
		EXPECT_TRUE(pMaterial->IsErrorMaterial()) << pszName << ": the file does not read as a material";
		EXPECT_EQ(pMaterial->GetVariableText("$crackmaterial"), nullptr) << pszName;
	}
	{
		CSpewCapture spew;
		materials.FindMaterial("vars/noblock", "Level");
		EXPECT_EQ(spew.Text(), "") << "a material's file is read once";
	}
	CSpewCapture fresh;
	CMaterialSystem again;
	again.SetFileSystem(fileSystem.Get());
	again.FindMaterial("vars/empty", "Level");
	EXPECT_EQ(fresh.Text(), "Material vars/empty: materials/vars/empty.qmt:1: no shader name; using the error material\n");
}

TEST(MaterialSystemTest, TheSampleWindowGlassNamesItsCrackMaterial)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	ASSERT_TRUE(fileSystem.Get()->SetGameDirectory(VANTIRA_GAME_DIR));
	CMaterialSystem materials;
	materials.SetFileSystem(fileSystem.Get());
	const char *pszCrack = materials.FindMaterial("glass/window", "Level")->GetVariableText("$crackmaterial");
	ASSERT_NE(pszCrack, nullptr);
	EXPECT_STREQ(pszCrack, "glass/window_cracked");
	EXPECT_FALSE(materials.FindMaterial(pszCrack, "Level")->IsErrorMaterial());
}

// Records the events a listener hears.
class EventRecord : public IGameEventListener
{
public:
	void FireGameEvent(IGameEvent *pEvent) override
	{
		m_Heard.push_back(std::string(pEvent->GetName()) + " " + pEvent->GetString("text", "") + " " +
						  std::to_string(pEvent->GetInt("count", -1)));
	}
	std::vector<std::string> m_Heard;
};

TEST(ClientGameEventTest, ClientListenersHearSentAndClientFiredEvents)
{
	CGameEventManager manager;
	KeyValues *pRoot = new KeyValues("events");
	pRoot->LoadFromBuffer("test", "\"events\" { \"note\" { \"text\" \"string\" \"count\" \"short\" } }");
	ASSERT_EQ(manager.AddDefinitions(pRoot, "test"), 1);
	pRoot->Destroy();
	EventRecord server, client;
	manager.AddListener(&server, true);
	manager.AddListener(&client, false);

	IGameEvent *pEvent = manager.CreateEvent("note");
	pEvent->SetString("text", "sent");
	pEvent->SetInt("count", -7);
	ASSERT_TRUE(manager.FireEvent(pEvent));
	EXPECT_EQ(server.m_Heard, std::vector<std::string>{"note sent -7"});
	EXPECT_TRUE(client.m_Heard.empty()) << "sent events wait for the client's frame";
	for (const QueuedGameEvent_t &queued : manager.TakeClientQueue())
		EXPECT_TRUE(manager.DeliverToClient(queued));
	EXPECT_EQ(client.m_Heard, std::vector<std::string>{"note sent -7"});

	pEvent = manager.CreateEvent("note");
	pEvent->SetString("text", "local");
	ASSERT_TRUE(manager.FireEventClientSide(pEvent));
	EXPECT_EQ(client.m_Heard.back(), "note local 0");
	EXPECT_EQ(server.m_Heard.size(), 1u) << "client-side events stay on the client";

	const struct
	{
		std::vector<uint8_t> m_Data;
		int m_nBits;
	} broken[] = {{{0xFF, 0x01}, 9}, {{0x00}, 4}, {{0x00, 0x00}, 9}};
	for (const auto &packet : broken)
	{
		CSpewCapture spew;
		EXPECT_FALSE(manager.DeliverToClient({0, packet.m_Data, packet.m_nBits}));
		EXPECT_NE(spew.Text().find("dropped"), std::string::npos);
	}
	manager.RemoveListener(&server);
	manager.RemoveListener(&client);
}
} // namespace

TEST(ClientDecalPrecacheTest, TheClientGetsTheIndexTheServersDecalsCarry)
{
	EngineServer().ClearLevel();
	const int serverIndex = EngineServer().PrecacheDecal("decals/scorch1");
	EXPECT_EQ(EngineClient().PrecacheDecal("Decals\\Scorch1"), serverIndex);
	const int clientIndex = EngineClient().PrecacheDecal("decals/blood1");
	EXPECT_GT(clientIndex, serverIndex);
	EXPECT_EQ(EngineServer().PrecacheDecal("decals/blood1"), clientIndex) << "one table for both sides";
	EXPECT_EQ(EngineClient().PrecacheDecal(""), -1);
	EXPECT_EQ(EngineClient().PrecacheDecal(nullptr), -1);
	EngineServer().ClearLevel();
}

namespace
{
// The client's own sounds through the host's service: the server's precache
// table, prefetch and wave lengths, and the server's sound log, marked as the
// client's.
class ClientSoundHostTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		ASSERT_NE(m_pSound, nullptr);
		EngineSoundServer().SetFileSystem(m_FileSystem.Get());
		EngineSoundServer().ClearLog();
	}
	void TearDown() override
	{
		SetDeveloperLevel(m_nDeveloperLevel);
		EngineSoundServer().ClearLog();
		EngineSoundServer().SetFileSystem(nullptr);
	}

	// A mono 8-bit wave under "sound/" of the given bytes at 8000 bytes a second.
	void WriteWave(const char *pszName, uint32_t nDataBytes)
	{
		auto le32 = [](uint32_t value) {
			std::string bytes(4, '\0');
			for (size_t i = 0; i < 4; ++i)
				bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
			return bytes;
		};
		const std::string format = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) +
								   le32(8000) + std::string("\x01\x00\x08\x00", 4);
		const std::string chunks = format + "data" + le32(nDataBytes) + std::string(nDataBytes, '\x80');
		const std::filesystem::path path = m_FileSystem.GameDir() / "sound" / pszName;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << "RIFF" << le32(static_cast<uint32_t>(4 + chunks.size())) << "WAVE"
											  << chunks;
	}

	const int m_nDeveloperLevel = GetDeveloperLevel();
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IEngineSoundClient *m_pSound =
		static_cast<IEngineSoundClient *>(GetOwnFactory()(IENGINESOUNDCLIENT_INTERFACE_VERSION, nullptr));
};
} // namespace

TEST_F(ClientSoundHostTest, TheClientsSoundsAreLoggedWithTheirFlagsAndStartTimes)
{
	m_pSound->EmitSound(4, 2, "client/step.wav", 0.5f, 75, 0x2, 120, nullptr, 12.5f, 3);
	m_pSound->EmitAmbientSound("!3", 0.25f, 110, 0x1, 14.0f);
	m_pSound->EmitAmbientSound("client/hum.wav", 1.0f, 100, CEngineSoundServer::AMBIENT_STOP_FLAG, 0.0f);

	const std::deque<SoundLogEntry_t> &log = EngineSoundServer().Log();
	ASSERT_EQ(log.size(), 3u);
	const SoundLogEntry_t &emit = log[0];
	EXPECT_TRUE(emit.m_bClient);
	EXPECT_FALSE(emit.m_bStop);
	EXPECT_EQ(emit.m_Sample, "client/step.wav");
	EXPECT_EQ(emit.m_nEntityIndex, 4);
	EXPECT_EQ(emit.m_nFlags, 0x2);
	EXPECT_EQ(emit.m_nPitch, 120);
	EXPECT_FLOAT_EQ(emit.m_flSoundTime, 12.5f);

	const SoundLogEntry_t &ambient = log[1];
	EXPECT_TRUE(ambient.m_bClient);
	EXPECT_FALSE(ambient.m_bStop);
	EXPECT_EQ(ambient.m_Sample, "!3");
	EXPECT_EQ(ambient.m_nEntityIndex, 0);
	EXPECT_FLOAT_EQ(ambient.m_flVolume, 0.25f);
	EXPECT_EQ(ambient.m_nPitch, 110);
	EXPECT_EQ(ambient.m_nFlags, 0x1);
	EXPECT_FLOAT_EQ(ambient.m_flSoundTime, 14.0f);

	const SoundLogEntry_t &stop = log[2];
	EXPECT_TRUE(stop.m_bClient);
	EXPECT_TRUE(stop.m_bStop) << "the stop flag stops the ambient sound, as on the server";
	EXPECT_EQ(stop.m_Sample, "client/hum.wav");
	EXPECT_EQ(stop.m_nEntityIndex, 0);
	EXPECT_EQ(stop.m_nChannel, 0);
}

TEST_F(ClientSoundHostTest, PrefetchAndLengthsAreTheServersSoundEngines)
{
	WriteWave("client/half.wav", 4000);
	EXPECT_FLOAT_EQ(m_pSound->GetSoundDuration("client/half.wav"), 0.5f);
	EXPECT_FLOAT_EQ(m_pSound->GetSoundDuration("client/half.wav"),
					EngineSoundServer().GetSoundDuration("client/half.wav"));
	EXPECT_EQ(m_pSound->GetSoundDuration("client/missing.wav"), 0.0f);

	SetDeveloperLevel(1);
	{
		CSpewCapture spew;
		m_pSound->PrefetchSound("client/unready.wav");
		EXPECT_NE(spew.Text().find("PrefetchSound: sound \"client/unready.wav\" was not precached"),
				  std::string::npos)
			<< spew.Text();
	}
	{
		ASSERT_TRUE(m_pSound->PrecacheSound("client/half.wav", false));
		CSpewCapture spew;
		m_pSound->PrefetchSound("client/half.wav");
		EXPECT_EQ(spew.Text(), "") << "precached in the server's table";
	}
}

TEST(ClientSentenceIndexTest, TheClientGetsTheIndexTheServersSentencesCarry)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	ASSERT_NE(fileSystem.Get(), nullptr);
	const std::filesystem::path file = fileSystem.GameDir() / "scripts" / "sentences.txt";
	std::filesystem::create_directories(file.parent_path());
	std::ofstream(file) << "GUIDE0 vox/hello\nGUIDE1 vox/follow\nBUST0 vox/welcome\n";
	EngineServer().SetFileSystem(fileSystem.Get());
	ASSERT_TRUE(EngineServer().PrecacheSentenceFile("scripts/sentences.txt", 0));

	const struct
	{
		const char *m_pszName;
		int m_nExpected;
	} cases[] = {{"GUIDE1", 1}, {"bust0", 2}, {"GUIDE9", -1}, {"", -1}, {nullptr, -1}};
	for (const auto &c : cases)
	{
		EXPECT_EQ(EngineClient().SentenceIndexFromName(c.m_pszName), c.m_nExpected)
			<< (c.m_pszName ? c.m_pszName : "(null)");
	}

	std::ofstream(file, std::ios::trunc).flush();
	EXPECT_TRUE(EngineServer().PrecacheSentenceFile("scripts/sentences.txt", 0)) << "an empty table again";
	EngineServer().SetFileSystem(nullptr);
}

// The engine server service "QEngineServer021" as the server library uses it.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/console/hostconsole.h"
#include "engine/level/hostlevel.h"
#include "engine/services/engineserver.h"
#include "interfaces/edictbitvec.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqchannelinfo.h"
#include "interfaces/irecipientfilter.h"
#include "interfaces/playerbitvec.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;
using testsupport::CFatalErrorTrap;
using testsupport::CSpewCapture;
using testsupport::FatalError;

namespace
{
// Tests act through m_Engine, the interface the server library calls, and check what was kept
// through m_pServer, the concrete class. Both name one object, so a call on one side shows at once
// on the other. State reached through free functions such as HostLevel() lies outside the fixture
// and is not renewed with it.
class EngineServerTest : public ::testing::Test
{
protected:
	// A fresh service per test, so no test sees another's edicts or precaches.
	std::unique_ptr<CEngineServer> m_pServer = std::make_unique<CEngineServer>();
	// Must stay declared after m_pServer: members are initialised in declaration order, and this
	// reference binds to the object the pointer owns.
	IQEngineServer &m_Engine = *m_pServer;
};

// Index 0 is asked for by number. A call with no index, or with -1, searches for the lowest free
// slot past the clients: with 2 clients that is 3, then 4.
TEST_F(EngineServerTest, EdictsByForcedIndexOrNextFreeAfterTheClientSlots)
{
	m_pServer->SetMaxClients(2);
	entityslot_t *pWorld = m_Engine.CreateEdict(0);
	ASSERT_NE(pWorld, nullptr);
	EXPECT_EQ(m_Engine.IndexOfEdict(pWorld), 0);
	EXPECT_FALSE(pWorld->IsFree());

	entityslot_t *pFirst = m_Engine.CreateEdict();
	entityslot_t *pSecond = m_Engine.CreateEdict(-1);
	EXPECT_EQ(m_Engine.IndexOfEdict(pFirst), 3) << "slots 1 and 2 belong to the clients";
	EXPECT_EQ(m_Engine.IndexOfEdict(pSecond), 4);
	EXPECT_EQ(m_Engine.EdictOfIndex(4), pSecond);

	// Both fields are made non-zero first, so that the zeros checked after RemoveEdict can only
	// come from the removal. A slot that is reused must not start with the flags or serial number
	// of its former owner.
	pFirst->m_fStateFlags = EDICTSTATE_FULL | EDICTSTATE_CHANGED;
	pFirst->m_NetworkSerialNumber = 0x3FF;
	m_Engine.RemoveEdict(pFirst);
	EXPECT_TRUE(pFirst->IsFree());
	EXPECT_EQ(pFirst->m_fStateFlags, 0);
	EXPECT_EQ(pFirst->m_NetworkSerialNumber, 0);
	EXPECT_EQ(m_Engine.CreateEdict(), pFirst) << "the lowest free slot is reused";
	// The world, the reused slot 3 and slot 4. The client slots do not count while nobody is
	// connected.
	EXPECT_EQ(m_pServer->EdictsInUse(), 3);
}

TEST_F(EngineServerTest, EdictLookupsOutsideTheTableGiveNothing)
{
	entityslot_t foreign = {};
	EXPECT_EQ(m_Engine.IndexOfEdict(nullptr), -1);
	EXPECT_EQ(m_Engine.IndexOfEdict(&foreign), -1);
	// One byte into slot 5 is an address inside the table but not the start of a slot. A range
	// check alone would accept it and round it down to 5, so the lookup must also check that the
	// offset is a whole number of slots.
	EXPECT_EQ(m_Engine.IndexOfEdict(reinterpret_cast<const entityslot_t *>(
				  reinterpret_cast<const char *>(m_Engine.EdictOfIndex(5)) + 1)),
			  -1);
	EXPECT_EQ(m_Engine.EdictOfIndex(-1), nullptr);
	EXPECT_EQ(m_Engine.EdictOfIndex(MAX_EDICTS), nullptr);
	EXPECT_EQ(m_Engine.CreateEdict(MAX_EDICTS), nullptr);
	// Nothing is checked afterwards: the test passes if removing an edict from outside the table
	// returns normally.
	m_Engine.RemoveEdict(&foreign);
}

TEST_F(EngineServerTest, EdictsRunOutAtTheTableSize)
{
	// SetMaxClients was not called, and slots 0 and 1 are left out of the search. The free slots
	// are therefore 2 to MAX_EDICTS - 1, and exactly MAX_EDICTS - 2 calls succeed before the next
	// one gives null.
	for (int i = 2; i < MAX_EDICTS; ++i)
		ASSERT_NE(m_Engine.CreateEdict(), nullptr) << i;
	EXPECT_EQ(m_Engine.CreateEdict(), nullptr);
	// In a full table the freed slot is the only candidate, so the next edict has to be number
	// 100.
	m_Engine.RemoveEdict(m_Engine.EdictOfIndex(100));
	EXPECT_EQ(m_Engine.IndexOfEdict(m_Engine.CreateEdict()), 100);
}

TEST_F(EngineServerTest, PrecacheIndicesPerTable)
{
	// Pointers to members let the same checks run on both tables. The second pass again expects an
	// unknown model name and indices from 1, which fails if the two kinds share one table.
	struct Table
	{
		int (IQEngineServer::*m_pfnPrecache)(const char *, bool);
		bool (IQEngineServer::*m_pfnIsPrecached)(const char *);
	};
	const Table tables[] = {
		{&IQEngineServer::PrecacheDecal, &IQEngineServer::IsDecalPrecached},
		{&IQEngineServer::PrecacheGeneric, &IQEngineServer::IsGenericPrecached},
	};
	for (const Table &table : tables)
	{
		EXPECT_FALSE((m_Engine.*table.m_pfnIsPrecached)("models/keeper.mdl"));
		EXPECT_EQ((m_Engine.*table.m_pfnPrecache)("decals/blood1", true), 1);
		EXPECT_EQ((m_Engine.*table.m_pfnPrecache)("models/keeper.mdl", false), 2);
		EXPECT_EQ((m_Engine.*table.m_pfnPrecache)("Models\\Keeper.MDL", false), 2) << "case and slashes ignored";
		EXPECT_TRUE((m_Engine.*table.m_pfnIsPrecached)("models/keeper.mdl"));
		// Empty and null names are refused with -1 and take up no index. Index 0 is not handed out
		// for a name either: the first one added gets 1.
		EXPECT_EQ((m_Engine.*table.m_pfnPrecache)("", false), -1);
		EXPECT_EQ((m_Engine.*table.m_pfnPrecache)(nullptr, false), -1);
	}
	// Adding the name again with capitals and backslashes has not changed the stored spelling. The
	// preload flag belongs to each entry: entry 1 was added with true, entry 2 with false.
	EXPECT_STREQ(m_pServer->DecalTable().Name(2), "models/keeper.mdl");
	EXPECT_TRUE(m_pServer->DecalTable().IsPreloaded(1));
	EXPECT_FALSE(m_pServer->GenericTable().IsPreloaded(2));
}

TEST_F(EngineServerTest, ModelsArePrecachedIntoTheRunningLevelsModelTable)
{
	// The model table belongs to the host's level, not to the fixture's service, so a fresh
	// service does not empty it. The level is reset here to start from a known table, and again at
	// the end so that the crate does not stay behind for later tests.
	HostLevel().SetLevel(nullptr);
	EXPECT_FALSE(m_Engine.IsModelPrecached("models/props/crate.mdl"));
	int index = m_Engine.PrecacheModel("models/props/crate.mdl", true);
	EXPECT_EQ(index, 2) << "index 1 stays the world's while no level runs";
	EXPECT_EQ(m_Engine.PrecacheModel("Models\\Props\\Crate.mdl"), index);
	EXPECT_TRUE(m_Engine.IsModelPrecached("models/props/crate.mdl"));
	EXPECT_EQ(HostLevel().Models().FindIndex("models/props/crate.mdl"), index) << "model info sees the same table";
	EXPECT_EQ(m_Engine.PrecacheModel(""), -1);
	HostLevel().SetLevel(nullptr);
}

TEST(PrecacheTableTest, FullTableRefusesNewNamesWithAWarning)
{
	// The size counts index 0, which no name receives: a table of 3 holds two names, at 1 and 2,
	// and the third is refused.
	CPrecacheTable table("sound", 3);
	EXPECT_EQ(table.Add("a.wav", false), 1);
	EXPECT_EQ(table.Add("b.wav", false), 2);
	CSpewCapture capture;
	EXPECT_EQ(table.Add("c.wav", false), -1);
	EXPECT_EQ(table.Add("a.wav", false), 1) << "known names still answer";
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Precache of sound \"c.wav\" refused"), std::string::npos);
}

TEST_F(EngineServerTest, EntityAndSaveMemoryComeZeroFilled)
{
	unsigned char *pEntity = static_cast<unsigned char *>(m_Engine.AllocEntityMemory(333));
	ASSERT_NE(pEntity, nullptr);
	for (int i = 0; i < 333; ++i)
		ASSERT_EQ(pEntity[i], 0) << i;
	m_Engine.FreeEntityMemory(pEntity);

	int *pRows = static_cast<int *>(m_Engine.SaveAllocMemory(100, sizeof(int)));
	ASSERT_NE(pRows, nullptr);
	// The last of 100 ints lies at bytes 396 to 399, so this also shows that count times size
	// bytes are cleared and not just the first 100.
	EXPECT_EQ(pRows[99], 0);
	m_Engine.SaveFreeMemory(pRows);
	EXPECT_EQ(m_Engine.SaveAllocMemory(SIZE_MAX / 2, 4), nullptr) << "count times size overflows";
}

TEST_F(EngineServerTest, LightStylesAndStaticDecalsAreKept)
{
	m_Engine.LightStyle(0, "m");
	m_Engine.LightStyle(63, "a");
	CSpewCapture capture;
	// Styles run from 0 to 63, so 64 is the first one refused. Reading it back gives an empty
	// string, not null.
	m_Engine.LightStyle(64, "z");
	EXPECT_STREQ(m_pServer->LightStyles().Get(0), "m");
	EXPECT_STREQ(m_pServer->LightStyles().Get(63), "a");
	EXPECT_STREQ(m_pServer->LightStyles().Get(64), "");
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Light style 64 refused"), std::string::npos);

	m_Engine.StaticDecal(Vector(1, 2, 3), 4, 0, 1, false);
	// Every argument differs from the others and from the first decal's, so a swapped field or an
	// overwritten entry would show in the checks below.
	m_Engine.StaticDecal(Vector(5, 6, 7), 8, 9, 10, true);
	ASSERT_EQ(m_pServer->StaticDecals().Decals().size(), 2u);
	const StaticDecal_t &second = m_pServer->StaticDecals().Decals()[1];
	EXPECT_EQ(second.m_vecOrigin, Vector(5, 6, 7));
	EXPECT_EQ(second.m_nDecalIndex, 8);
	EXPECT_EQ(second.m_nEntityIndex, 9);
	EXPECT_EQ(second.m_nModelIndex, 10);
	EXPECT_TRUE(second.m_bLowPriority);

	// Clearing the level empties the decal list and sets the light styles back to empty strings.
	m_pServer->ClearLevel();
	EXPECT_TRUE(m_pServer->StaticDecals().Decals().empty());
	EXPECT_STREQ(m_pServer->LightStyles().Get(0), "");
}

TEST_F(EngineServerTest, ServerCommandsRunThroughTheHostConsole)
{
	CHostConsole console;
	std::vector<std::string> ran;
	console.RegisterCommand("note", "", [&ran](const CCommandArgs &args) { ran.push_back(args.ArgS()); });
	m_pServer->SetConsole(&console);
	m_Engine.ServerCommand("note one\nnote two\n");
	EXPECT_TRUE(ran.empty()) << "added text waits for the buffer to run";
	m_Engine.ServerExecute();
	EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"}));
}

// "start" runs while "note after" is already waiting in the console's buffer. ServerExecute must
// run the held text at once, inside the running command. If the text were just added to the end of
// the buffer, the order would be "after", "inner".
TEST_F(EngineServerTest, ServerTextSentByARunningCommandRunsBeforeTheCommandsAfterIt)
{
	CHostConsole console;
	std::vector<std::string> ran;
	console.RegisterCommand("note", "", [&ran](const CCommandArgs &args) { ran.push_back(args.ArgS()); });
	console.RegisterCommand("start", "", [this](const CCommandArgs &) {
		m_Engine.ServerCommand("note inner\n");
		m_Engine.ServerExecute();
	});
	m_pServer->SetConsole(&console);
	console.AddText("start\nnote after\n");
	console.Execute();
	EXPECT_EQ(ran, (std::vector<std::string>{"inner", "after"}));
}

// Here "start" sends text but does not call ServerExecute. The text is held apart from the
// console's buffer, so the first Execute finishes without it. QueueHeldServerText moves it into
// the buffer, and the next Execute runs it.
TEST_F(EngineServerTest, ServerTextARunningCommandNeverExecutesIsQueuedAfterTheFrame)
{
	CHostConsole console;
	std::vector<std::string> ran;
	console.RegisterCommand("note", "", [&ran](const CCommandArgs &args) { ran.push_back(args.ArgS()); });
	console.RegisterCommand("start", "", [this](const CCommandArgs &) { m_Engine.ServerCommand("note held\n"); });
	m_pServer->SetConsole(&console);
	console.AddText("start\nnote after\n");
	console.Execute();
	EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
	m_pServer->QueueHeldServerText();
	console.Execute();
	EXPECT_EQ(ran, (std::vector<std::string>{"after", "held"})) << "held text runs, not lost";
}

TEST_F(EngineServerTest, TheRunningCommandsWordsAreReadThroughTheEngine)
{
	CHostConsole console;
	std::vector<std::string> seen;
	// The words are copied inside the handler because they can be read only while the command
	// runs. The count includes the command's own name, giving 3 here. CommandArg strips the quotes
	// from a word, while CommandArgs returns the text after the name with its quotes kept.
	console.RegisterCommand("spec_mode", "", [this, &seen](const CCommandArgs &) {
		seen.push_back(std::to_string(m_Engine.CommandArgCount()));
		seen.push_back(m_Engine.CommandArg(0));
		seen.push_back(m_Engine.CommandArg(1));
		seen.push_back(m_Engine.CommandArg(2));
		seen.push_back(m_Engine.CommandArgs());
	});
	EXPECT_EQ(m_Engine.CommandArgCount(), 0) << "no console yet";
	m_pServer->SetConsole(&console);
	console.ExecuteCommand("spec_mode 4 \"two words\"");
	EXPECT_EQ(seen, (std::vector<std::string>{"3", "spec_mode", "4", "two words", "4 \"two words\""}));
	EXPECT_EQ(m_Engine.CommandArgCount(), 0) << "no command runs between commands";
	EXPECT_STREQ(m_Engine.CommandArg(0), "");
}

TEST_F(EngineServerTest, FakeClientsTakeClientSlotsWithUserIds)
{
	m_pServer->SetMaxClients(2);
	entityslot_t *pBot = m_Engine.CreateFakeClient("Tamsel");
	entityslot_t *pBot2 = m_Engine.CreateFakeClient("Keeper");
	ASSERT_NE(pBot, nullptr);
	ASSERT_NE(pBot2, nullptr);
	EXPECT_EQ(m_Engine.IndexOfEdict(pBot), 1);
	EXPECT_EQ(m_Engine.IndexOfEdict(pBot2), 2);
	EXPECT_EQ(m_Engine.CreateFakeClient("Fairy"), nullptr) << "the server is full";

	EXPECT_EQ(m_Engine.GetPlayerUserId(pBot), 1);
	EXPECT_EQ(m_Engine.GetPlayerUserId(pBot2), 2);
	EXPECT_STREQ(m_Engine.GetPlayerNetworkIDString(pBot), "BOT");
	EXPECT_STREQ(m_pServer->Clients().Name(2), "Keeper");
	EXPECT_TRUE(m_pServer->Clients().IsFake(2));
	EXPECT_EQ(m_Engine.GetPlayerNetInfo(1), nullptr) << "bots have no connection";
	EXPECT_NE(m_Engine.GetEntityTransmitBitsForClient(1), nullptr);

	// With both client slots taken this edict gets index 3. It is valid but not a client, so the
	// player queries answer -1 or null for it.
	entityslot_t *pEntity = m_Engine.CreateEdict();
	EXPECT_EQ(m_Engine.GetPlayerUserId(pEntity), -1);
	EXPECT_EQ(m_Engine.GetPlayerNetworkIDString(pEntity), nullptr);
	EXPECT_EQ(m_Engine.GetEntityTransmitBitsForClient(3), nullptr);

	m_Engine.SetView(pBot, pEntity);
	EXPECT_EQ(m_pServer->Clients().ViewEntity(1), m_Engine.IndexOfEdict(pEntity));
	// A null view entity puts the view back on the client's own edict, index 1.
	m_Engine.SetView(pBot, nullptr);
	EXPECT_EQ(m_pServer->Clients().ViewEntity(1), 1);
	m_Engine.ClientCommand(pBot, "cl_spec_mode 4\n");
	EXPECT_EQ(*m_pServer->Clients().PendingCommands(1), (std::deque<std::string>{"cl_spec_mode 4\n"}));
	m_Engine.CrosshairAngle(pBot2, 3.0f, 4.0f);
	float flPitch = 0.0f, flYaw = 0.0f;
	ASSERT_TRUE(m_pServer->Clients().CrosshairAngle(2, flPitch, flYaw));
	EXPECT_EQ(flPitch, 3.0f);
	EXPECT_EQ(flYaw, 4.0f);

	m_pServer->ClearLevel();
	EXPECT_FALSE(m_Engine.EdictOfIndex(1)->IsFree()) << "connected clients keep their edicts across levels";
	EXPECT_TRUE(m_Engine.EdictOfIndex(3)->IsFree());
}

// A client connected with false is not a bot: its network id is "LOCAL" instead of "BOT", and it
// has a channel that reports no latency or loss. A setting that was not sent, or a slot nobody
// holds, reads as an empty string, while the name of an empty slot is null.
TEST_F(EngineServerTest, LocalClientSettingsAndConnection)
{
	CServerClients &clients = m_pServer->Clients();
	int index = clients.Connect("player", false);
	ASSERT_EQ(index, 1);
	clients.SetConVarValue(index, "cl_updaterate", "60");
	EXPECT_STREQ(m_Engine.GetClientConVarValue(1, "cl_updaterate"), "60");
	EXPECT_STREQ(m_Engine.GetClientConVarValue(1, "cl_interp"), "");
	EXPECT_STREQ(m_Engine.GetClientConVarValue(2, "cl_updaterate"), "");
	EXPECT_STREQ(clients.NetworkId(1), "LOCAL");
	EXPECT_FALSE(clients.IsFake(1));
	EXPECT_EQ(clients.Name(2), nullptr);

	IQChannelInfo *pInfo = m_Engine.GetPlayerNetInfo(1);
	ASSERT_NE(pInfo, nullptr);
	EXPECT_EQ(pInfo->GetAvgLatency(FLOW_OUTGOING), 0.0f);
	EXPECT_EQ(pInfo->GetAvgLoss(FLOW_INCOMING), 0.0f);

	clients.Disconnect(1);
	EXPECT_EQ(m_Engine.GetPlayerNetInfo(1), nullptr);
	// The slot is given out again but the user id moves on to 2, so only the user id tells two
	// clients who held the same slot apart.
	EXPECT_EQ(clients.Connect("again", false), 1);
	EXPECT_EQ(clients.UserId(1), 2) << "user ids are never reused";
}

// Without visibility data all points share one cluster and one area, so two places far apart see
// each other. The cluster number after it does not exist and writes no bytes, and a null set of
// size 0 contains nothing.
TEST_F(EngineServerTest, ALevelWithoutVisibilityDataSeesEverything)
{
	const Vector here(10, 20, 30), there(-5000, 7000, -100);
	unsigned char pvs[CLevelVisibility::MAX_PVS_BYTES];
	int cluster = m_Engine.GetClusterForOrigin(here);
	EXPECT_EQ(cluster, m_Engine.GetClusterForOrigin(there));
	EXPECT_GT(m_Engine.GetPVSForCluster(cluster, sizeof(pvs), pvs), 0);
	EXPECT_TRUE(m_Engine.CheckOriginInPVS(there, pvs, sizeof(pvs)));
	EXPECT_TRUE(m_Engine.CheckBoxInPVS(there, there + Vector(16, 16, 16), pvs, sizeof(pvs)));
	EXPECT_TRUE(m_Engine.CheckHeadnodeVisible(0, pvs, sizeof(pvs)));
	EXPECT_EQ(m_Engine.GetPVSForCluster(cluster + 1, sizeof(pvs), pvs), 0) << "no such cluster";
	EXPECT_FALSE(m_Engine.CheckOriginInPVS(there, nullptr, 0));

	VisibilityInfo_t info = {};
	m_Engine.BuildEntityClusterList(m_Engine.CreateEdict(), &info);
	ASSERT_EQ(info.m_nClusterCount, 1);
	EXPECT_EQ(info.m_pClusters[0], cluster);
	EXPECT_EQ(info.m_nAreaNum, m_Engine.GetArea(here));
	EXPECT_EQ(info.m_nAreaNum2, 0);

	int area = m_Engine.GetArea(there);
	EXPECT_TRUE(m_Engine.CheckAreasConnected(area, m_Engine.GetArea(here)));
	unsigned char areaBits[32];
	m_Engine.GetAreaBits(area, areaBits, sizeof(areaBits));
	// One bit per area, lowest bit first: area 1 would be bit 1 of byte 0, area 9 bit 1 of byte 1.
	EXPECT_TRUE(areaBits[area / 8] & (1 << (area % 8)));

	unsigned char clientPVS[64];
	// ResetPVS clears the buffer and makes it the one that AddOriginToPVS fills, since that call
	// is given no buffer. It must come first, and the buffer must outlive the additions. Adding
	// one point makes the other visible because they share a cluster.
	m_Engine.ResetPVS(clientPVS, sizeof(clientPVS));
	EXPECT_FALSE(m_Engine.CheckOriginInPVS(here, clientPVS, sizeof(clientPVS)));
	m_Engine.AddOriginToPVS(there);
	EXPECT_TRUE(m_Engine.CheckOriginInPVS(here, clientPVS, sizeof(clientPVS)));
}

TEST_F(EngineServerTest, MulticastReachesEveryConnectedClient)
{
	m_pServer->SetMaxClients(4);
	m_Engine.CreateFakeClient("a");
	m_Engine.CreateFakeClient("b");
	m_pServer->Clients().Disconnect(1);
	CPlayerBitVec players;
	// Bit n stands for client slot n + 1. Bit 3 is set beforehand, for a slot nobody holds, to
	// show that the call replaces the set rather than adding to it. Slot 1 has left, so bit 0 is
	// clear, and slot 2 gives bit 1.
	players.Set(3);
	m_Engine.DetermineMulticastRecipients(true, Vector(0, 0, 0), players);
	EXPECT_FALSE(players.IsBitSet(0));
	EXPECT_TRUE(players.IsBitSet(1));
	EXPECT_FALSE(players.IsBitSet(3));
}

// A recipient filter with a fixed list of client indices, kept in the order given. A slot outside
// the list answers -1.
class CTestFilter : public IRecipientFilter
{
public:
	CTestFilter(std::vector<int> recipients, bool bReliable) : m_Recipients(std::move(recipients)), m_bReliable(bReliable)
	{
	}
	bool IsReliable() const override { return m_bReliable; }
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return static_cast<int>(m_Recipients.size()); }
	int GetRecipientIndex(int slot) const override
	{
		return slot >= 0 && slot < GetRecipientCount() ? m_Recipients[slot] : -1;
	}

private:
	std::vector<int> m_Recipients;
	bool m_bReliable;
};

TEST_F(EngineServerTest, FinishedMessagesWaitInTheQueue)
{
	CTestFilter filter({1, 3}, true);
	CBitWriter *pWriter = m_Engine.UserMessageBegin(&filter, 7);
	ASSERT_NE(pWriter, nullptr);
	pWriter->WriteUInt8(0xAB);
	pWriter->WriteBit(1);
	// MessageEnd closes the message and queues it. It has to come before the next Begin, because
	// only one message may be open at a time.
	m_Engine.MessageEnd();

	pWriter = m_Engine.EntityMessageBegin(42, nullptr, false);
	pWriter->WriteUInt16(0x1234);
	m_Engine.MessageEnd();

	std::deque<ServerMessage_t> queue = m_pServer->Messages().TakeQueue();
	ASSERT_EQ(queue.size(), 2u);
	EXPECT_FALSE(queue[0].m_bEntityMessage);
	EXPECT_EQ(queue[0].m_nTarget, 7);
	EXPECT_TRUE(queue[0].m_bReliable);
	EXPECT_EQ(queue[0].m_Recipients, (std::vector<int>{1, 3}));
	// 8 bits and 1 bit make 9, sent in two bytes: 0xAB, then the single bit in the lowest place
	// with zeros above it. The 16-bit value below goes out low byte first.
	EXPECT_EQ(queue[0].m_nBits, 9);
	EXPECT_EQ(queue[0].m_Data, (std::vector<uint8_t>{0xAB, 0x01}));
	EXPECT_TRUE(queue[1].m_bEntityMessage);
	EXPECT_EQ(queue[1].m_nTarget, 42);
	EXPECT_EQ(queue[1].m_Data, (std::vector<uint8_t>{0x34, 0x12}));
	EXPECT_TRUE(m_pServer->Messages().Queue().empty());
}

TEST_F(EngineServerTest, OverflowingMessageIsDroppedWithAWarning)
{
	CTestFilter filter({1}, false);
	CBitWriter *pWriter = m_Engine.UserMessageBegin(&filter, 3);
	// The loop includes its upper limit, so it writes one byte more than a message may hold.
	// Writing too much is not an error in itself: the message is dropped when it ends, which is
	// why the capture starts only then.
	for (int i = 0; i <= CServerMessages::MAX_MESSAGE_BYTES; ++i)
		pWriter->WriteUInt8(i & 0xFF);
	CSpewCapture capture;
	m_Engine.MessageEnd();
	EXPECT_TRUE(m_pServer->Messages().Queue().empty());
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("user message 3 is longer than 255 bytes"), std::string::npos);
}

TEST_F(EngineServerTest, UnbalancedMessagesAreFatal)
{
	CFatalErrorTrap trap;
	CTestFilter filter({1}, false);
	EXPECT_THROW(m_Engine.MessageEnd(), FatalError);
	// Left open on purpose, so that beginning another message is what raises the fatal error. The
	// trap turns such errors into exceptions the test can expect.
	m_Engine.UserMessageBegin(&filter, 1);
	EXPECT_THROW(m_Engine.EntityMessageBegin(5, nullptr, true), FatalError);
	EXPECT_THROW(m_Engine.UserMessageBegin(nullptr, 2), FatalError);
}

TEST_F(EngineServerTest, LevelChangeRequestsAndMapValidity)
{
	testsupport::CTempGameFileSystem fileSystem({"GAME"});
	IQFileSystem *pFileSystem = fileSystem.Get();
	ASSERT_NE(pFileSystem, nullptr);
	fs::create_directories(fileSystem.GameDir() / "maps");
	std::ofstream(fileSystem.GameDir() / "maps" / "vantira_01.map") << "level";

	EXPECT_FALSE(m_Engine.IsMapValid("vantira_01")) << "no file system yet";
	m_pServer->SetFileSystem(pFileSystem);
	EXPECT_TRUE(m_Engine.IsMapValid("vantira_01"));
	EXPECT_FALSE(m_Engine.IsMapValid("vantira_02"));
	EXPECT_FALSE(m_Engine.IsMapValid(""));
	{
		CSpewCapture capture;
		EXPECT_FALSE(m_Engine.IsMapValid("../../etc/passwd"));
	}

	// A level change is only recorded here for the host to pick up. The name is not checked
	// against the map files: "vantira_02" was just found invalid and is still kept. A null
	// landmark is stored as an empty string.
	m_Engine.ChangeLevel("vantira_02", nullptr);
	EXPECT_EQ(m_pServer->PendingLevel(), "vantira_02");
	EXPECT_EQ(m_pServer->PendingLandmark(), "");
	m_Engine.ChangeLevel("vantira_03", "landmark_a");
	EXPECT_EQ(m_pServer->PendingLandmark(), "landmark_a");
	EXPECT_FALSE(m_Engine.LoadGameState("vantira_01", true)) << "no saved state exists";
	// The temporary file system is a local and is destroyed before the fixture's service, so the
	// service must let go of it first.
	m_pServer->SetFileSystem(nullptr);
}

TEST_F(EngineServerTest, NotifyLinesAndTheClock)
{
	m_Engine.NotifyPrint(1, "server stuck on object 5/prop");
	EXPECT_STREQ(m_pServer->NotifyLine(1), "server stuck on object 5/prop");
	EXPECT_STREQ(m_pServer->NotifyLine(0), "");
	float flBefore = m_Engine.Time();
	// Not strictly greater, since two readings close together may be equal.
	EXPECT_GE(m_Engine.Time(), flBefore);
	EXPECT_FALSE(m_Engine.IsDedicatedServer());
	EXPECT_FALSE(m_Engine.IsInEditMode());
}

TEST(EngineServerRegistry, TheHostAnswersQEngineServer021WithItsService)
{
	// This checks the one service the host shares, not a fixture's own. The cast gives the address
	// of the interface part, which is what a caller of the factory uses and which can differ from
	// the address of the whole object.
	EXPECT_EQ(GetOwnFactory()(QENGINESERVER_INTERFACE_VERSION, nullptr), static_cast<IQEngineServer *>(&EngineServer()));
}
} // namespace

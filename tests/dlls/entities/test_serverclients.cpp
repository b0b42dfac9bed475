// The server's client interface: the user commands a client packet brings, the
// client's connection, settings and departure, and the entities interface's
// choice of what a client receives.
#include "entitytestfixture.h"

#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesbymode.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/icollideable.h"
#include "interfaces/iservergameclients.h"
#include "interfaces/iservergameents.h"
#include "ostrum1/interface/interface.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Fetches the interface by name, as a separate module would. The result is an untyped pointer, so
// the cast must name the very type registered under that name.
IServerGameClients *GameClients()
{
	return static_cast<IServerGameClients *>(CreateInterface(IFACE_NAME_SERVER_CLIENTS, nullptr));
}

IServerGameEnts *GameEnts()
{
	return static_cast<IServerGameEnts *>(CreateInterface(IFACE_NAME_SERVER_ENTITIES, nullptr));
}

// Commands numbered from first on, oldest first, each turning and moving a little.
std::vector<CUserCmd> MakeCommands(int count, int first = 100)
{
	// A negative count would turn into a huge size here, so callers must pass zero or more.
	std::vector<CUserCmd> commands(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i)
	{
		CUserCmd &command = commands[static_cast<size_t>(i)];
		command.m_iCommandNumber = first + i;
		command.m_iTickCount = 500 + i;
		// Number, tick, yaw, movement and buttons differ between neighbours, so a command decoded
		// into the wrong slot shows. For i = 2 they are 102, 502, 90 degrees, -448 and 0x1.
		command.m_angViewAngles.Init(90.0f, static_cast<float>(i * 45), 0.0f);
		command.m_flForwardMove = static_cast<float>(-450 + i);
		command.m_iButtons = i % 2 ? 0x2 : 0x1;
	}
	return commands;
}

// The packet as a client codes it: the oldest against a zero command, each
// later one against the one before.
std::vector<uint8_t> EncodePacket(const std::vector<CUserCmd> &oldestFirst)
{
	// Room for the largest batch used here; the buffer is cut to the bytes written at the end.
	std::vector<uint8_t> bytes(4096);
	CBitWriter writer(bytes.data(), static_cast<int>(bytes.size()));
	const CUserCmd zero;
	for (size_t i = 0; i < oldestFirst.size(); ++i)
	{
		// The writer takes a pointer it could write through, and the input is const, so it gets a
		// copy.
		CUserCmd to = oldestFirst[i];
		// The reader must use the same base for each command, or fields left out as unchanged
		// would take wrong values.
		WriteUsercmd(&writer, &to, i == 0 ? &zero : &oldestFirst[i - 1]);
	}
	bytes.resize(static_cast<size_t>(writer.GetNumBytesWritten()));
	return bytes;
}

// Sets up a server with two client slots and game rules. Join takes a client through the
// connection calls in order, and Process hands a coded packet to the server and notes whether the
// reader ran over.
class ServerClientsTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// The shared globals and the engine each hold a client limit, and both are set to the same
		// number before the rules are installed.
		m_Globals.m_nMaxClients = 2;
		EngineServer().SetMaxClients(2);
		InstallGameRulesByMode();
		// Disconnecting behaves differently once the game is over, so each test starts with it
		// running.
		g_bIsGameOver = false;
	}
	void TearDown() override
	{
		// The fixture frees the rules and clears the pointer, so that nothing reaches a deleted
		// object and the next SetUp starts from none.
		delete g_pGameRules;
		g_pGameRules = nullptr;
		g_bIsGameOver = false;
		EntityTest::TearDown();
		EngineServer().SetMaxClients(1);
	}

	// Connects a client and puts its player into the game, as the engine does.
	CBasePlayer *Join(const char *pszName)
	{
		// The order matters: the slot's edict must exist before the server hears of the client,
		// and the player entity is looked up only after ClientPutInServer has created it.
		const int index = EngineServer().Clients().Connect(pszName, false);
		entityslot_t *pEdict = EngineServer().CreateEdict(index);
		char reason[64] = "";
		// EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
		// void.
		EXPECT_TRUE(GameClients()->ClientConnect(pEdict, pszName, "loopback", reason, sizeof(reason)));
		GameClients()->ClientPutInServer(pEdict, pszName);
		GameClients()->ClientActive(pEdict, false);
		// Null when the slot got no player, which is why several tests check the result first.
		return ToBasePlayer(EntityFromEdict(pEdict));
	}

	float Process(CBasePlayer *pPlayer, const std::vector<uint8_t> &bytes, int numCmds, int totalCmds,
				  int dropped = 0, bool bIgnore = false)
	{
		// The reader lives only for this call, so its overflow state is copied to the fixture for
		// the test to read afterwards.
		CBitReader reader(bytes.data(), static_cast<int>(bytes.size()));
		// A null player is passed on as a null edict, which lets tests send a packet that belongs
		// to nobody.
		float seconds = GameClients()->ProcessUsercmds(pPlayer ? pPlayer->edict() : nullptr, &reader, numCmds,
													   totalCmds, dropped, bIgnore, false);
		m_bLastOverflowed = reader.IsOverflowed();
		return seconds;
	}

	bool m_bLastOverflowed = false;
};
} // namespace

TEST(ReadUsercmdTest, ClearFieldsAdvanceTheNumbersAndKeepTheRest)
{
	CUserCmd base = MakeCommands(1)[0];
	// A contact in the base shows that an unchanged contact block is inherited.
	base.m_GroundContacts.push_back({7, 1.0f, 2.0f});
	// Sixteen clear bits, of which 14 are used: one for each optional part of a command, the
	// contact block being the last.
	const uint8_t zeros[2] = {};
	CBitReader reader(zeros, sizeof(zeros));
	CUserCmd read;
	ReadUsercmd(&reader, &read, &base);
	EXPECT_FALSE(reader.IsOverflowed());
	EXPECT_EQ(reader.GetNumBitsRead(), 14);
	// The number and the tick are exceptions to "clear means unchanged": each goes up by one from
	// the base.
	EXPECT_EQ(read.m_iCommandNumber, base.m_iCommandNumber + 1);
	EXPECT_EQ(read.m_iTickCount, base.m_iTickCount + 1);
	// The seed is not in the stream but follows from the command number, here 101.
	EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(base.m_iCommandNumber + 1));
	EXPECT_EQ(read.m_flForwardMove, base.m_flForwardMove);
	ASSERT_EQ(read.m_GroundContacts.size(), 1u);
	EXPECT_EQ(read.m_GroundContacts[0].m_iEntIndex, 7);
}

TEST(ReadUsercmdTest, TheLargestNumbersWrapRound)
{
	CUserCmd base;
	// One more than the largest int has to wrap to the smallest; a plain signed addition would be
	// undefined behaviour in C++.
	base.m_iCommandNumber = std::numeric_limits<int>::max();
	base.m_iTickCount = std::numeric_limits<int>::max();
	const uint8_t zeros[2] = {};
	CBitReader reader(zeros, sizeof(zeros));
	CUserCmd read;
	ReadUsercmd(&reader, &read, &base);
	EXPECT_EQ(read.m_iCommandNumber, std::numeric_limits<int>::min());
	EXPECT_EQ(read.m_iTickCount, std::numeric_limits<int>::min());
	// Even a negative command number must give a seed that is not negative.
	EXPECT_GE(read.m_iRandomSeed, 0);
}

TEST(ReadUsercmdTest, EveryFieldSurvivesTheCoding)
{
	// Default values, equal to the zero command EncodePacket codes the first command against, so
	// both ends share a base.
	CUserCmd from;
	CUserCmd to;
	to.m_iCommandNumber = 1;
	to.m_iTickCount = 77;
	to.m_angViewAngles.Init(90.0f, 180.0f, 45.0f);
	to.m_flForwardMove = -450.0f;
	to.m_flSideMove = 200.0f;
	to.m_flUpMove = -1.0f;
	to.m_iButtons = 0x20801;
	to.m_cImpulse = 101;
	to.m_iWeaponSelect = 2047;
	to.m_iWeaponSubtype = 5;
	to.m_sMouseDx = -300;
	to.m_sMouseDy = 12;
	to.m_GroundContacts = {{3, -2.5f, 10.25f}, {9, 0.0f, 1.0f}};
	std::vector<uint8_t> bytes = EncodePacket({to});
	CBitReader reader(bytes.data(), static_cast<int>(bytes.size()));
	CUserCmd read;
	ReadUsercmd(&reader, &read, &from);
	EXPECT_FALSE(reader.IsOverflowed());
	EXPECT_EQ(read.m_iCommandNumber, 1);
	// The seed was never set in the command that was written: the reader works it out from command
	// number 1.
	EXPECT_EQ(read.m_iRandomSeed, 1997239609);
	EXPECT_EQ(read.m_iTickCount, 77);
	// Angles are compared with a small tolerance, while moves, buttons and contact heights must
	// come back exactly.
	EXPECT_FLOAT_EQ(read.m_angViewAngles.x, 90.0f);
	EXPECT_FLOAT_EQ(read.m_angViewAngles.y, 180.0f);
	EXPECT_FLOAT_EQ(read.m_angViewAngles.z, 45.0f);
	EXPECT_EQ(read.m_flForwardMove, -450.0f);
	EXPECT_EQ(read.m_flSideMove, 200.0f);
	EXPECT_EQ(read.m_flUpMove, -1.0f);
	EXPECT_EQ(read.m_iButtons, 0x20801);
	EXPECT_EQ(read.m_cImpulse, 101);
	EXPECT_EQ(read.m_iWeaponSelect, 2047);
	EXPECT_EQ(read.m_iWeaponSubtype, 5);
	EXPECT_EQ(read.m_sMouseDx, -300);
	EXPECT_EQ(read.m_sMouseDy, 12);
	ASSERT_EQ(read.m_GroundContacts.size(), 2u);
	EXPECT_EQ(read.m_GroundContacts[0].m_iEntIndex, 3);
	EXPECT_EQ(read.m_GroundContacts[0].m_flMinHeight, -2.5f);
	EXPECT_EQ(read.m_GroundContacts[0].m_flMaxHeight, 10.25f);
}

TEST(ReadUsercmdTest, AContactCountTheStreamCannotHoldBreaksThePacket)
{
	std::vector<uint8_t> bytes(8);
	CBitWriter writer(bytes.data(), static_cast<int>(bytes.size()));
	// Thirteen clear bits pass over the parts before the contacts; the set bit after them
	// announces a contact block.
	for (int i = 0; i < 13; ++i)
		writer.WriteBit(0);
	writer.WriteBit(1);
	// Thirty of the buffer's 64 bits are used after this count, so the 34 left cannot hold 32767
	// contacts.
	writer.WriteShort(32767);
	CBitReader reader(bytes.data(), static_cast<int>(bytes.size()));
	CUserCmd base;
	// With a contact in the base, the empty result below shows that the inherited list is dropped
	// too, not just that no entry was read.
	base.m_GroundContacts.push_back({1, 0.0f, 0.0f});
	CUserCmd read;
	ReadUsercmd(&reader, &read, &base);
	EXPECT_TRUE(reader.IsOverflowed());
	EXPECT_TRUE(read.m_GroundContacts.empty());
}

TEST_F(ServerClientsTest, PacketCountsOutsideTheLimitsAreRefused)
{
	CBasePlayer *pPlayer = Join("alice");
	ASSERT_NE(pPlayer, nullptr);
	struct Case
	{
		int numCmds;
		int totalCmds;
		int dropped;
		bool bAccepted;
	};
	// The total may be 0 to 28, the new commands 0 up to the total, and the dropped count any
	// number from 0: 30 is accepted. An empty batch of 0/0 is valid and is queued.
	const Case cases[] = {
		{28, 28, 0, true},	 {1, 28, 0, true},	{0, 0, 0, true},   {1, 1, 30, true},   {29, 29, 0, false},
		{1, 29, 0, false},	 {5, 3, 0, false},	{-1, 3, 0, false}, {0, -1, 0, false}, {1, 1, -1, false},
	};
	for (const Case &c : cases)
	{
		// Refused cases include a negative total, which cannot be used as a vector size, so
		// nothing is coded for them.
		const std::vector<uint8_t> bytes = EncodePacket(MakeCommands(c.totalCmds > 0 ? c.totalCmds : 0));
		// One player serves all cases and its queue grows, so each case compares with the length
		// just before it.
		const size_t queuedBefore = pPlayer->CommandContexts().size();
		testsupport::CSpewCapture output;
		const float seconds = Process(pPlayer, bytes, c.numCmds, c.totalCmds, c.dropped);
		SCOPED_TRACE(std::to_string(c.numCmds) + "/" + std::to_string(c.totalCmds) + " dropped " +
					 std::to_string(c.dropped));
		// An accepted packet gives 0.015 seconds however many commands it brings, 28 and 0 alike;
		// a refused one gives 0.
		EXPECT_EQ(seconds, c.bAccepted ? 0.015f : 0.0f);
		// A refusal also marks the reader as overflowed, so the caller can tell it from a packet
		// that was merely ignored.
		EXPECT_EQ(m_bLastOverflowed, !c.bAccepted);
		EXPECT_EQ(pPlayer->CommandContexts().size(), queuedBefore + (c.bAccepted ? 1 : 0));
		// The message quotes the total whichever limit was broken: for 1/1 with -1 dropped it
		// still says "too many cmds 1".
		const std::string refusal =
			"CBasePlayer::ProcessUsercmds: too many cmds " + std::to_string(c.totalCmds) + " sent for player alice\n";
		EXPECT_EQ(output.Text().find(refusal) != std::string::npos, !c.bAccepted) << output.Text();
	}
}

TEST_F(ServerClientsTest, AGoodBatchIsDecodedNewestFirstAndQueued)
{
	CBasePlayer *pPlayer = Join("alice");
	const std::vector<CUserCmd> commands = MakeCommands(4);
	// Three of the four commands are new; the fourth is an older one that is decoded and stored as
	// well.
	EXPECT_EQ(Process(pPlayer, EncodePacket(commands), 3, 4, 2), 0.015f);
	ASSERT_EQ(pPlayer->CommandContexts().size(), 1u);
	const PlayerCommandContext &context = pPlayer->CommandContexts()[0];
	EXPECT_EQ(context.m_nNewCommands, 3);
	EXPECT_EQ(context.m_nTotalCommands, 4);
	EXPECT_EQ(context.m_nDroppedPackets, 2);
	for (int slot = 0; slot < 4; ++slot)
	{
		// Packets run from oldest to newest but slots the other way: slot 0 holds commands[3],
		// number 103, and slot 3 holds commands[0], number 100.
		const CUserCmd &expected = commands[static_cast<size_t>(3 - slot)];
		const CUserCmd &read = context.m_Commands[slot];
		EXPECT_EQ(read.m_iCommandNumber, expected.m_iCommandNumber) << slot;
		EXPECT_EQ(read.m_iTickCount, expected.m_iTickCount) << slot;
		EXPECT_FLOAT_EQ(read.m_angViewAngles.y, expected.m_angViewAngles.y) << slot;
		EXPECT_EQ(read.m_flForwardMove, expected.m_flForwardMove) << slot;
		EXPECT_EQ(read.m_iButtons, expected.m_iButtons) << slot;
		EXPECT_EQ(read.m_iRandomSeed, UserCmdRandomSeed(expected.m_iCommandNumber)) << slot;
	}
	// The first slot past the batch keeps the default command.
	EXPECT_EQ(context.m_Commands[4].m_iCommandNumber, 0);
}

namespace
{
// A packet of two commands whose oldest ends with a contact block of the given
// count and no entries; the newer one is coded against the oldest as read.
std::vector<uint8_t> PacketWithContactCount(const std::vector<CUserCmd> &oldestFirst, int count)
{
	std::vector<uint8_t> bytes(256);
	CBitWriter writer(bytes.data(), static_cast<int>(bytes.size()));
	const CUserCmd zero;
	CUserCmd oldest = oldestFirst[0];
	WriteUsercmd(&writer, &oldest, &zero);
	// The contact block's changed bit, written clear, is the command's last.
	writer.SeekToBit(writer.GetNumBitsWritten() - 1);
	writer.WriteBit(1);
	// No entries follow the count, so the next bit already belongs to the newer command.
	writer.WriteShort(count);
	CUserCmd newer = oldestFirst[1];
	WriteUsercmd(&writer, &newer, &oldestFirst[0]);
	bytes.resize(static_cast<size_t>(writer.GetNumBytesWritten()));
	return bytes;
}
} // namespace

TEST_F(ServerClientsTest, ANegativeContactCountLeavesNoContactsAndThePacketIsQueuedWhole)
{
	CBasePlayer *pPlayer = Join("alice");
	const std::vector<CUserCmd> commands = MakeCommands(2);
	// Zero is the plain case; the other two are the negative numbers nearest to and furthest from
	// it in 16 bits.
	for (int count : {0, -1, -32768})
	{
		SCOPED_TRACE(count);
		const size_t queuedBefore = pPlayer->CommandContexts().size();
		// The packet counts as whole only if the reader takes no entries for a negative count. Any
		// bits taken would shift the second command, and its fields would not match below.
		EXPECT_EQ(Process(pPlayer, PacketWithContactCount(commands, count), 2, 2), 0.015f);
		EXPECT_FALSE(m_bLastOverflowed);
		ASSERT_EQ(pPlayer->CommandContexts().size(), queuedBefore + 1);
		const PlayerCommandContext &context = pPlayer->CommandContexts().back();
		for (int slot = 0; slot < 2; ++slot)
		{
			// With two commands, slot 0 is the newer one, coded after the contact count, and slot
			// 1 the older one that carries it.
			const CUserCmd &expected = commands[static_cast<size_t>(1 - slot)];
			const CUserCmd &read = context.m_Commands[slot];
			EXPECT_EQ(read.m_iCommandNumber, expected.m_iCommandNumber) << slot;
			EXPECT_FLOAT_EQ(read.m_angViewAngles.y, expected.m_angViewAngles.y) << slot;
			EXPECT_EQ(read.m_flForwardMove, expected.m_flForwardMove) << slot;
			EXPECT_EQ(read.m_iButtons, expected.m_iButtons) << slot;
			EXPECT_TRUE(read.m_GroundContacts.empty()) << slot;
		}
	}
}

TEST_F(ServerClientsTest, APlayerKeepsOnlyItsNewestWaitingBatches)
{
	CBasePlayer *pPlayer = Join("alice");
	const std::vector<uint8_t> bytes = EncodePacket(MakeCommands(1));
	// Ten more than the queue holds. The dropped count serves as a tag: batches 0 to 9 are pushed
	// out, so the front is 10 and the back is the last one sent.
	const int sent = static_cast<int>(CBasePlayer::MAX_QUEUED_COMMAND_BATCHES) + 10;
	for (int dropped = 0; dropped < sent; ++dropped)
		Process(pPlayer, bytes, 1, 1, dropped);
	ASSERT_EQ(pPlayer->CommandContexts().size(), CBasePlayer::MAX_QUEUED_COMMAND_BATCHES);
	EXPECT_EQ(pPlayer->CommandContexts().front().m_nDroppedPackets, 10) << "the oldest ten went";
	EXPECT_EQ(pPlayer->CommandContexts().back().m_nDroppedPackets, sent - 1);
}

TEST_F(ServerClientsTest, NothingIsQueuedForABrokenPacketAnIgnoredOneOrNoPlayer)
{
	CBasePlayer *pPlayer = Join("alice");
	std::vector<uint8_t> bytes = EncodePacket(MakeCommands(3));
	// Half a packet runs out of bits partway, so the overflow shows up during decoding and not at
	// the limit checks.
	bytes.resize(bytes.size() / 2);
	EXPECT_EQ(Process(pPlayer, bytes, 3, 3), 0.0f);
	EXPECT_TRUE(m_bLastOverflowed);
	// An ignored packet is read to its end without overflow, but gives no time and is not queued.
	EXPECT_EQ(Process(pPlayer, EncodePacket(MakeCommands(3)), 3, 3, 0, true), 0.0f);
	EXPECT_FALSE(m_bLastOverflowed);
	EXPECT_TRUE(pPlayer->CommandContexts().empty());
	testsupport::CSpewCapture output;
	EXPECT_EQ(Process(nullptr, EncodePacket(MakeCommands(1)), 1, 1), 0.0f);
	// The limits are checked even without a player, and 30 is over 28, so the refusal is printed
	// with "unknown" for the name.
	EXPECT_EQ(Process(nullptr, {}, 1, 30), 0.0f);
	EXPECT_NE(output.Text().find("too many cmds 30 sent for player unknown"), std::string::npos);
}

TEST_F(ServerClientsTest, PutInServerCreatesTheNamedPlayerOfTheSlot)
{
	CBasePlayer *pPlayer = Join("alice");
	ASSERT_NE(pPlayer, nullptr);
	EXPECT_EQ(pPlayer->entindex(), 1);
	EXPECT_STREQ(pPlayer->GetClassname(), "player");
	EXPECT_STREQ(pPlayer->GetPlayerName(), "alice");
	EXPECT_TRUE(pPlayer->IsConnected());
	// The same address, not equal contents: the state handed out is the player's own member, so
	// later changes to the player show through it.
	EXPECT_EQ(GameClients()->GetPlayerState(pPlayer->edict()), &pPlayer->pl);
	EXPECT_STREQ(STRING(GameClients()->GetPlayerState(pPlayer->edict())->netname), "alice");
	// A slot that holds an entity, or the world's, takes no other player.
	testsupport::CSpewCapture output;
	// Slot 1 already has a player and index 0 is the world's, so both calls must be refused with a
	// message and leave alice where she is.
	GameClients()->ClientPutInServer(pPlayer->edict(), "mallory");
	GameClients()->ClientPutInServer(EngineServer().EdictOfIndex(0), "mallory");
	EXPECT_EQ(EntityFromEdictIndex(1), pPlayer);
	EXPECT_STREQ(pPlayer->GetPlayerName(), "alice");
	EXPECT_EQ(testsupport::CountOf(output.Text(), "is no free client slot"), 2);
	int minPlayers = 0, maxPlayers = 0, defaultPlayers = 0;
	GameClients()->GetPlayerLimits(minPlayers, maxPlayers, defaultPlayers);
	EXPECT_EQ(minPlayers, 1);
	EXPECT_EQ(maxPlayers, 32);
	EXPECT_EQ(defaultPlayers, 1);
}

TEST_F(ServerClientsTest, DisconnectHidesThePlayerUnlessTheGameIsOver)
{
	for (bool bGameOver : {false, true})
	{
		SCOPED_TRACE(bGameOver);
		CBasePlayer *pPlayer = Join(bGameOver ? "bob" : "alice");
		ASSERT_NE(pPlayer, nullptr);
		// A speed and a flag that disconnecting clears while the game runs, so each branch has
		// something to show.
		pPlayer->SetMaxSpeed(320.0f);
		pPlayer->AddFlag(FL_AUTOAIM_TARGET);
		// Set after joining, so only the disconnect sees the finished game.
		g_bIsGameOver = bGameOver;
		GameClients()->ClientDisconnect(pPlayer->edict());
		EXPECT_EQ(pPlayer->MaxSpeed(), bGameOver ? 320.0f : 0.0f);
		EXPECT_EQ((pPlayer->GetFlags() & FL_AUTOAIM_TARGET) != 0, bGameOver);
		// True if either flag is set; this does not prove that both are.
		EXPECT_EQ((pPlayer->GetFlags() & (FL_NO_TOUCH | FL_IGNORED_BY_SIGHT)) != 0, !bGameOver);
		EXPECT_EQ(pPlayer->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID), !bGameOver);
		// The entity is freed before the engine gives up the client, which leaves slot 1 empty for
		// the second pass.
		GameEnts()->FreeContainingEntity(pPlayer->edict());
		EngineServer().Clients().Disconnect(1);
		EXPECT_EQ(EntityFromEdictIndex(1), nullptr);
	}
}

TEST_F(ServerClientsTest, DisconnectEndsThePlayersSimulationOfOtherEntities)
{
	for (bool bGameOver : {false, true})
	{
		SCOPED_TRACE(bGameOver);
		CBasePlayer *pPlayer = Join("alice");
		ASSERT_NE(pPlayer, nullptr);
		CBaseEntity *pHeld = Create("info_landmark");
		ASSERT_NE(pHeld, nullptr);
		// The link has three parts: a handle to the player, a flag on the entity, and the player's
		// list. Disconnecting has to undo them all, or the entity would go on waiting for a player
		// who has left.
		pHeld->m_hSimulatingPlayer = pPlayer;
		pHeld->m_bIsPlayerSimulated = true;
		pPlayer->AddToPlayerSimulationList(pHeld);
		g_bIsGameOver = bGameOver;
		GameClients()->ClientDisconnect(pPlayer->edict());
		// Expected in both passes: unlike hiding the player, ending the simulation does not depend
		// on whether the game is over.
		EXPECT_TRUE(pPlayer->PlayerSimulatedEntities().empty());
		EXPECT_FALSE(pHeld->m_bIsPlayerSimulated);
		EXPECT_EQ(pHeld->m_hSimulatingPlayer.Get(), nullptr);
		GameEnts()->FreeContainingEntity(pPlayer->edict());
		EngineServer().Clients().Disconnect(1);
		// The held entity does not go with the player, so it is removed here before the next pass
		// creates another.
		UTIL_RemoveImmediate(pHeld);
	}
}

TEST_F(ServerClientsTest, NullEdictsFindNoPlayer)
{
	testsupport::CSpewCapture output;
	IServerGameClients *pClients = GameClients();
	// These calls return nothing to check; the test is that each comes back when given no edict.
	pClients->ClientActive(nullptr, false);
	pClients->ClientDisconnect(nullptr);
	pClients->ClientCommand(nullptr);
	pClients->ClientSettingsChanged(nullptr);
	unsigned char pvs[32];
	pClients->ClientSetupVisibility(nullptr, nullptr, pvs, sizeof(pvs));
	EXPECT_EQ(pClients->GetPlayerState(nullptr), nullptr);
	// Starts away from the origin, so the zeros below can only come from the call.
	Vector ear(1.0f, 2.0f, 3.0f);
	pClients->ClientEarPosition(nullptr, &ear);
	EXPECT_EQ(ear, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(pClients->GetReplayDelay(nullptr), 0);
}

TEST_F(ServerClientsTest, WithoutPredictionTheWeaponAndLagSettingsAreIgnored)
{
	CBasePlayer *pPlayer = Join("alice");
	CServerClients &clients = EngineServer().Clients();
	// Both settings stay on throughout, so only cl_predict can change the results below.
	for (const char *pszName : {"cl_predictweapons", "cl_lagcompensation"})
		clients.SetConVarValue(1, pszName, "1");
	clients.SetConVarValue(1, "cl_updaterate", "66");
	clients.SetConVarValue(1, "cl_interp", "0.05");
	for (const char *pszPredict : {"0", "1"})
	{
		clients.SetConVarValue(1, "cl_predict", pszPredict);
		// Setting a client value alone changes nothing on the player; the server reads the values
		// during this call.
		GameClients()->ClientSettingsChanged(pPlayer->edict());
		const bool bPredict = pszPredict[0] == '1';
		EXPECT_EQ(pPlayer->m_bPredictWeapons, bPredict);
		EXPECT_EQ(pPlayer->m_bLagCompensation, bPredict);
	}
	EXPECT_EQ(pPlayer->m_nUpdateRate, 66);
	EXPECT_FLOAT_EQ(pPlayer->m_fLerpTime, 0.05f);
	// A client that sends no name keeps its own.
	EXPECT_STREQ(pPlayer->GetPlayerName(), "alice");
	clients.SetConVarValue(1, "name", "alicia");
	GameClients()->ClientSettingsChanged(pPlayer->edict());
	EXPECT_STREQ(pPlayer->GetPlayerName(), "alicia");
}

TEST_F(ServerClientsTest, VisibilitySetUpFillsTheSetAndThePlayersAreaBits)
{
	CBasePlayer *pPlayer = Join("alice");
	// Starts with other bits set, so 0x01 below shows that the set is cleared before it is filled:
	// adding to it would give 0xF1.
	unsigned char pvs[4] = {0xF0, 0xFF, 0xFF, 0xFF};
	GameClients()->ClientSetupVisibility(nullptr, pPlayer->edict(), pvs, sizeof(pvs));
	EXPECT_EQ(pvs[0], 0x01);
	EXPECT_EQ(pvs[1], 0x00);
	// Bit 1 alone is set, which marks area 1.
	EXPECT_EQ(pPlayer->m_Local.m_chAreaBits[0], 0x02);
	Vector ear;
	GameClients()->ClientEarPosition(pPlayer->edict(), &ear);
	EXPECT_EQ(ear, pPlayer->EyePosition());
}

TEST_F(ServerClientsTest, PostClientEndsTheOneUpdateWithoutInterpolation)
{
	CBaseEntity *pEntity = Create("info_player_start");
	pEntity->AddEffects(EF_NO_INTERPOLATION);
	// PostClient works through this list, so an entity that only had the effect set would not be
	// reached.
	gEntList.AddPostClientMessageEntity(pEntity);
	GameClients()->PostClient();
	EXPECT_FALSE(pEntity->IsEffectActive(EF_NO_INTERPOLATION));
}

TEST_F(ServerClientsTest, BugReportInfoOnlyInSinglePlayer)
{
	// Holds old text, so the empty result shows that the call clears the buffer. The fixture runs
	// with two client slots, so this is not single player.
	char text[128] = "stale";
	GameClients()->GetBugReportInfo(text, sizeof(text));
	EXPECT_STREQ(text, "");
}

TEST_F(ServerClientsTest, RestoreEndsOnceAndOnlyAfterItBegan)
{
	testsupport::CSpewCapture output;
	const int developer = GetDeveloperLevel();
	// Raised so that the message about the doubled begin is printed and captured; the former level
	// is put back before the later checks.
	SetDeveloperLevel(1);
	// Ending without a beginning must leave the state as not restoring.
	EndRestoreEntities();
	EXPECT_FALSE(IsRestoringEntities());
	BeginRestoreEntities();
	// The second begin only prints its message; restoring stays on and needs a single end.
	BeginRestoreEntities();
	SetDeveloperLevel(developer);
	EXPECT_NE(output.Text().find("BeginRestoreEntities without previous EndRestoreEntities.\n"), std::string::npos);
	// A null entity is accepted and does not end the restore.
	AddRestoredEntity(nullptr);
	EXPECT_TRUE(IsRestoringEntities());
	// Nothing here ends the restore directly: the calls Join makes to bring a client into the game
	// do.
	CBasePlayer *pPlayer = Join("alice");
	EXPECT_NE(pPlayer, nullptr);
	EXPECT_FALSE(IsRestoringEntities());
}

namespace
{
// Adds a joined viewer and a selection that points at the fixture's own visibility bytes and
// result sets, so a test can change the bytes after SetUp and read the marks after Check.
class CheckTransmitTest : public ServerClientsTest
{
protected:
	void SetUp() override
	{
		ServerClientsTest::SetUp();
		m_pViewer = Join("viewer");
		m_Info.m_pClientEnt = m_pViewer->edict();
		m_Info.m_pPVS = m_PVS;
		m_Info.m_nPVSSize = sizeof(m_PVS);
		m_Info.m_pTransmitEdict = &m_Send;
		m_Info.m_pTransmitAlways = &m_Always;
		m_Info.m_nAreasNetworked = 1;
		m_Info.m_Areas[0] = 1;
	}

	CBaseEntity *CreateWithState(int stateFlags)
	{
		CBaseEntity *pEntity = Create("info_player_start");
		EXPECT_NE(pEntity, nullptr);
		// Replaces whatever state creation gave the edict, so only the flags passed in decide.
		pEntity->edict()->m_fStateFlags = stateFlags;
		return pEntity;
	}

	void Check(const std::vector<CBaseEntity *> &entities)
	{
		std::vector<unsigned short> indices;
		for (CBaseEntity *pEntity : entities)
			indices.push_back(static_cast<unsigned short>(pEntity->entindex()));
		// The result sets are not cleared first, so bits a test sets beforehand are still there
		// when the check runs.
		GameEnts()->CheckTransmit(&m_Info, indices.data(), static_cast<int>(indices.size()));
	}

	// Whether the entity is in the send set, and in the always-sent set.
	void ExpectSent(CBaseEntity *pEntity, bool bSent, bool bAlways) const
	{
		// The sets are indexed by the entity's edict index, and both are checked because an entity
		// can be sent without being in the always-sent set.
		EXPECT_EQ(m_Send.IsBitSet(pEntity->entindex()), bSent) << pEntity->entindex();
		EXPECT_EQ(m_Always.IsBitSet(pEntity->entindex()), bAlways) << pEntity->entindex();
	}

	CBasePlayer *m_pViewer = nullptr;
	// With bit 0 set the test entities count as visible; tests clear this byte to put them out of
	// sight.
	unsigned char m_PVS[4] = {0x01, 0, 0, 0};
	CEdictBitVec m_Send;
	CEdictBitVec m_Always;
	CTransmitSelection m_Info;
};
} // namespace

TEST_F(CheckTransmitTest, EdictFlagsDecideBeforeTheEntityIsAsked)
{
	CBaseEntity *pAlways = CreateWithState(EDICTSTATE_ALWAYS);
	// Both flags at once: not sending wins over always sending.
	CBaseEntity *pNever = CreateWithState(EDICTSTATE_DONTSEND | EDICTSTATE_ALWAYS);
	CBaseEntity *pVisible = CreateWithState(EDICTSTATE_PVSCHECK);
	// Without a flag the entity answers: nothing to draw, or drawn without a model.
	CBaseEntity *pNoModel = CreateWithState(0);
	// Also without flags, but marked to be sent without a model; that mark is all that sets it
	// apart from the entity above.
	CBaseEntity *pWithoutModel = CreateWithState(0);
	pWithoutModel->AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	Check({pAlways, pNever, pVisible, pNoModel, pWithoutModel});
	ExpectSent(pNoModel, false, false);
	ExpectSent(pWithoutModel, true, false);
	// The edict's always flag puts an entity in the send set only; for an ordinary viewer the
	// always-sent set stays untouched.
	ExpectSent(pAlways, true, false);
	ExpectSent(pNever, false, false);
	ExpectSent(pVisible, true, false);
}

TEST_F(CheckTransmitTest, OutsideTheVisibilitySetNothingIsSent)
{
	CBaseEntity *pVisible = CreateWithState(EDICTSTATE_PVSCHECK);
	// Every visibility byte is now zero, so an edict that asks for the check has to fail it.
	m_PVS[0] = 0;
	Check({pVisible});
	ExpectSent(pVisible, false, false);
}

TEST_F(CheckTransmitTest, TheSkyAreaIsSentAlways)
{
	CBaseEntity *pVisible = CreateWithState(EDICTSTATE_PVSCHECK);
	m_PVS[0] = 0;
	// The entity is out of the visibility set, yet being in the viewer's sky area gets it sent and
	// also marked in the always-sent set.
	m_pViewer->m_Local.m_skybox3d.area = 1;
	Check({pVisible});
	ExpectSent(pVisible, true, true);
}

TEST_F(CheckTransmitTest, ARelayTVViewerGetsEveryVisibleEntityAndTheAlwaysSet)
{
	m_pViewer->pl.relaytv = true;
	CBaseEntity *pAlways = CreateWithState(EDICTSTATE_ALWAYS);
	CBaseEntity *pVisible = CreateWithState(EDICTSTATE_PVSCHECK);
	CBaseEntity *pAlreadySent = CreateWithState(EDICTSTATE_ALWAYS);
	// An entity already in the send set is passed over, so it misses the always-sent mark that the
	// same flag gives pAlways.
	m_Send.Set(pAlreadySent->entindex());
	// Nothing is visible now, yet pVisible is still sent: the visibility check does not hold back
	// entities for this kind of viewer.
	m_PVS[0] = 0;
	Check({pAlways, pVisible, pAlreadySent});
	ExpectSent(pAlways, true, true);
	ExpectSent(pVisible, true, false);
	ExpectSent(pAlreadySent, true, false);
}

TEST_F(CheckTransmitTest, WithoutAPlayerRecipientNothingIsMarked)
{
	CBaseEntity *pAlways = CreateWithState(EDICTSTATE_ALWAYS);
	// Without a recipient even an always-sent edict gets no mark, and both sets stay empty.
	m_Info.m_pClientEnt = nullptr;
	Check({pAlways});
	ExpectSent(pAlways, false, false);
}

TEST_F(CheckTransmitTest, EdictsAndEntitiesConvertBothWays)
{
	CBaseEntity *pEntity = CreateWithState(0);
	EXPECT_EQ(GameEnts()->BaseEntityToEdict(pEntity), pEntity->edict());
	EXPECT_EQ(GameEnts()->EdictToBaseEntity(pEntity->edict()), pEntity);
	// Null converts to null in both directions.
	EXPECT_EQ(GameEnts()->BaseEntityToEdict(nullptr), nullptr);
	EXPECT_EQ(GameEnts()->EdictToBaseEntity(nullptr), nullptr);
}

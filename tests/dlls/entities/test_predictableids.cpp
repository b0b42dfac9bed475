// Predictable ids: the key's fields, its hash and per-command instances, the
// list of predictable entities and creation for a predicting player.
#include "playertestfixture.h"

#include "dlls/entities/network/predictablelist.h"
#include "game_shared/predictionkey.h"
#include "dlls/player/playermove.h"
#include "game_shared/usercmd/usercmd.h"

#include <set>

namespace
{
// Tests that build keys by hand share one static table of per-command instance counters, so it is
// reset both before and after each test. Without that, a key made by an earlier test under the
// same command number and hash would raise the instance numbers expected here.
class PredictionKeyTest : public ::testing::Test
{
protected:
	void SetUp() override { PredictionKey::ResetCommandCounters(); }
	void TearDown() override { PredictionKey::ResetCommandCounters(); }

	// Assigns a key for player number 2 the way creation code would. Each call also counts one
	// more instance of that hash in the command, so even a call made only to read the hash bits
	// uses up an instance number.
	static PredictionKey Make(int command, const char *pszClass, int line, const char *pszModule = "effects.cpp")
	{
		PredictionKey key;
		key.Assign(2, command, pszClass, pszModule, line);
		return key;
	}
};
} // namespace

TEST_F(PredictionKeyTest, FieldsSitInTheirBits)
{
	// A fresh key is all zero and reports itself as not set.
	PredictionKey key;
	EXPECT_FALSE(key.IsSet());
	EXPECT_STREQ(key.Text(), "pl(0) cmd(0) hash(0) inst(0) ack(false)");

	key.SetPlayerNumber(31);
	// 1029 & 1023 leaves 5, so command numbers 1024 apart look the same in a key.
	key.SetCommandNumber(1024 + 5); // keeps the low 10 bits
	key.SetInstanceNumber(16 + 3);	// keeps the low 4 bits
	key.MarkAcknowledged(true);
	// From the low end: acknowledged in bit 0, player in bits 1 to 5, command in bits 6 to 15,
	// hash in bits 16 to 27, instance in bits 28 to 31. The hash is still 0 and adds nothing.
	EXPECT_EQ(key.Packed(), 1u | 31u << 1 | 5u << 6 | 3u << 28);
	EXPECT_EQ(key.PlayerNumber(), 31);
	EXPECT_EQ(key.CommandNumber(), 5);
	EXPECT_EQ(key.InstanceNumber(), 3);
	EXPECT_TRUE(key.IsAcknowledged());
	EXPECT_STREQ(key.Text(), "pl(31) cmd(5) hash(0) inst(3) ack(true)");

	PredictionKey unacknowledged = key;
	unacknowledged.MarkAcknowledged(false);
	// The acknowledged bit is left out of the comparison, so a key still matches after it has been
	// acknowledged.
	EXPECT_TRUE(key.SameAs(unacknowledged));
	EXPECT_TRUE(key.SameAs(key));
}

TEST_F(PredictionKeyTest, HashIsTheCrcOfLowerCasedNamesAndTheLine)
{
	// CRC-32 of "beam" "effects.cpp" and 42 as four little-endian bytes.
	EXPECT_EQ(PredictionKeyHash("beam", "effects.cpp", 42), 0x8d6f2069u);
	EXPECT_EQ(PredictionKeyHash("BEAM", "Effects.CPP", 42), 0x8d6f2069u);
	EXPECT_NE(PredictionKeyHash("beam", "effects.cpp", 43), 0x8d6f2069u);
	PredictionKey key = Make(7, "Beam", 42);
	// The key has room for only the low 12 bits of the CRC, here 0x069, so different names or
	// lines can share the same hash bits.
	EXPECT_EQ(static_cast<uint32_t>(key.HashBits()), 0x8d6f2069u & 0xFFF);
	EXPECT_EQ(key.PlayerNumber(), 2);
	EXPECT_EQ(key.CommandNumber(), 7);
}

TEST_F(PredictionKeyTest, InstancesCountPerHashWithinACommand)
{
	EXPECT_EQ(Make(10, "beam", 42).InstanceNumber(), 0);
	EXPECT_EQ(Make(10, "beam", 42).InstanceNumber(), 1);
	// Another line is another hash with its own count.
	PredictionKey other = Make(10, "beam", 50);
	EXPECT_EQ(other.InstanceNumber(), 0);
	EXPECT_NE(other.HashBits(), Make(10, "beam", 42).HashBits());
	// The next command starts again.
	EXPECT_EQ(Make(11, "beam", 42).InstanceNumber(), 0);
	// Command 11 already has one instance of this hash, so a 0 below can only come from the reset.
	PredictionKey::ResetCommandCounters();
	EXPECT_EQ(Make(11, "beam", 42).InstanceNumber(), 0);

	// Past 16 keys of one hash the instance wraps.
	PredictionKey::ResetCommandCounters();
	PredictionKey last;
	// The first 16 keys take instances 0 to 15; the 17th would be 16, which its 4 bits store as 0.
	for (int i = 0; i < 17; ++i)
		last = Make(12, "env_sprite", 7);
	EXPECT_EQ(last.InstanceNumber(), 0);
}

TEST_F(PredictionKeyTest, KeysDifferingOnlyInInstanceAreDistinct)
{
	PredictionKey nine = Make(3, "beam", 1);
	nine.SetInstanceNumber(9);
	PredictionKey one = nine;
	one.SetInstanceNumber(1);
	EXPECT_TRUE(nine.SameAs(nine));
	EXPECT_FALSE(nine.SameAs(one));
	// Instance 9 is binary 1001 and its top bit is bit 31 of the packed key. Clearing that bit
	// leaves 0001, so the received key equals the one with instance 1.
	PredictionKey received;
	received.SetPacked(nine.Packed() & 0x7FFFFFFF);
	EXPECT_TRUE(received.SameAs(one));
}

TEST_F(PredictionKeyTest, AFullTableGivesFurtherHashesInstanceZero)
{
	std::set<int> hashes;
	int line = 0;
	// Lines can collide in 12 bits, so the loop runs until 256 different hashes have been seen,
	// however many lines that takes. Only the first key of each hash is expected to have instance
	// 0.
	for (; hashes.size() < 256; ++line)
	{
		PredictionKey key = Make(20, "beam", line);
		if (hashes.insert(key.HashBits()).second)
		{
			EXPECT_EQ(key.InstanceNumber(), 0);
		}
	}
	// A 257th distinct hash finds no room: instance 0 each time.
	int freshLine = line;
	// The search computes the hash directly instead of calling Make, so that looking for an unused
	// one does not count any instances.
	while (hashes.count(static_cast<int>(PredictionKeyHash("beam", "effects.cpp", freshLine) & 0xFFF)) != 0)
		++freshLine;
	EXPECT_EQ(Make(20, "beam", freshLine).InstanceNumber(), 0);
	EXPECT_EQ(Make(20, "beam", freshLine).InstanceNumber(), 0);
	// A hash in the table still counts on.
	EXPECT_GE(Make(20, "beam", 0).InstanceNumber(), 1);
}

TEST_F(PlayerTest, PredictableListKeepsOneHandlePerEntityInOrder)
{
	// A second insert of the same entity changes nothing, erasing an unlisted one is harmless, and
	// erasing the first moves the next down to index 0. Indices outside the list give null.
	CPredictableList list;
	CBaseEntity *pFirst = Create("info_player_start");
	CBaseEntity *pSecond = Create("info_player_start");
	list.Insert(pFirst);
	list.Insert(pSecond);
	list.Insert(pFirst);
	ASSERT_EQ(list.Count(), 2);
	EXPECT_EQ(list.EntityAt(0), pFirst);
	EXPECT_EQ(list.EntityAt(1), pSecond);
	list.Erase(Create("info_player_start"));
	EXPECT_EQ(list.Count(), 2);
	list.Erase(pFirst);
	ASSERT_EQ(list.Count(), 1);
	EXPECT_EQ(list.EntityAt(0), pSecond);
	EXPECT_EQ(list.EntityAt(1), nullptr);
	EXPECT_EQ(list.EntityAt(-1), nullptr);
	// The list holds handles, so a deleted entity reads back as null instead of a dangling
	// pointer.
	delete pSecond;
	EXPECT_EQ(list.EntityAt(0), nullptr);
}

TEST_F(PlayerTest, PlayersJoinThePredictableListAndLeaveItWhenRemoved)
{
	AddPlayers(1);
	CBasePlayer *pPlayer = m_Players[0];
	auto listed = [](CBaseEntity *pEntity) {
		for (int i = 0; i < g_PredictableList.Count(); ++i)
		{
			if (g_PredictableList.EntityAt(i) == pEntity)
				return true;
		}
		return false;
	};
	EXPECT_TRUE(listed(pPlayer));
	int count = g_PredictableList.Count();
	// Removal itself takes the player off the list, before the object is deleted.
	pPlayer->UpdateOnRemove();
	EXPECT_FALSE(listed(pPlayer));
	EXPECT_EQ(g_PredictableList.Count(), count - 1);
}

TEST_F(PlayerTest, CreatedForPredictionCarriesTheCommandsKey)
{
	AddPlayers(2);
	EXPECT_EQ(CBaseEntity::CreateForPrediction("info_player_start", "effects.cpp", 42), nullptr)
		<< "outside a user command";

	CUserCmd command;
	command.m_iCommandNumber = 1030;
	command.m_iRandomSeed = 99;
	// Creation for prediction needs a running command: the key takes its player and command
	// number, and its seed is shared until FinishCommand puts back -1.
	PlayerMove()->StartCommand(m_Players[1], &command);
	EXPECT_EQ(CBaseEntity::GetSharedRandomSeed(), 99);
	CBaseEntity *pFirst = CBaseEntity::CreateForPrediction("info_player_start", "effects.cpp", 42);
	CBaseEntity *pSecond = CBaseEntity::CreateForPrediction("info_player_start", "effects.cpp", 42);
	// An unknown class gives null even while a command runs.
	EXPECT_EQ(CBaseEntity::CreateForPrediction("no_such_class", "effects.cpp", 42), nullptr);
	PlayerMove()->FinishCommand(m_Players[1]);
	EXPECT_EQ(CBaseEntity::GetSharedRandomSeed(), -1);

	ASSERT_TRUE(pFirst && pSecond);
	const PredictionKey &key = pFirst->GetPredictableID();
	// Player numbers in keys start at 0 while entity indices start at 1.
	EXPECT_EQ(key.PlayerNumber(), m_Players[1]->entindex() - 1);
	// 1030 & 0x3FF is 6.
	EXPECT_EQ(key.CommandNumber(), 1030 & 0x3FF);
	EXPECT_EQ(static_cast<uint32_t>(key.HashBits()), PredictionKeyHash("info_player_start", "effects.cpp", 42) & 0xFFF);
	EXPECT_EQ(key.InstanceNumber(), 0);
	// Same class, file and line within one command give the same hash, so only the instance tells
	// the two entities apart.
	EXPECT_EQ(pSecond->GetPredictableID().InstanceNumber(), 1);
	EXPECT_TRUE(pFirst->edict()->m_fStateFlags & EDICTSTATE_CHANGED);
}

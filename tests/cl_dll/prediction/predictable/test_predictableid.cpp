// Predictable ids (one packing and hash with the server's key), the precache
// registry and the nearby-character enumerator.
#include "cl_dll/clientframework/prediction/predictable/playerandobjectenumerator.h"
#include "cl_dll/clientframework/prediction/predictable/precacheregistry.h"
#include "cl_dll/clientframework/prediction/predictable/predictableid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Pins the bit layout of a predictable id, its instance counting and its match with the server's
// key, then the order of precache callbacks and the enumerator's answer without a local player.
// The instance counters are static and outlive an id, so the fixture resets them around each id
// test; otherwise the expected instance numbers would depend on earlier tests.
class PredictableIdTest : public ::testing::Test
{
protected:
	void SetUp() override { CPredictableId::ResetInstanceCounters(); }
	void TearDown() override { CPredictableId::ResetInstanceCounters(); }
};

TEST_F(PredictableIdTest, FieldsKeepTheirBitsAndTheHashIsTheCrcOfLowerCasedNames)
{
	CPredictableId id;
	id.Init(3, 1500, "Grenade_Frag", "Weapon_Frag.CPP", 123);
	EXPECT_EQ(id.GetPlayer(), 3);
	// Ten bits hold the command number, so 1500 wraps to 1500 - 1024 = 476.
	EXPECT_EQ(id.GetCommandNumber(), 476);
	// CRC-32 of "grenade_frag", "weapon_frag.cpp" and the line's four bytes, low 12 bits.
	EXPECT_EQ(id.GetHash(), 3106);
	EXPECT_EQ(id.GetInstanceNumber(), 0);
	EXPECT_FALSE(id.GetAcknowledged());
	EXPECT_TRUE(id.IsActive());
	// From the top: four bits of instance, twelve of hash, ten of command, five of player, and the
	// acknowledged flag in bit 0.
	const uint32_t expected = (0u << 28) | (3106u << 16) | (476u << 6) | (3u << 1);
	EXPECT_EQ(static_cast<uint32_t>(id.GetRaw()), expected);
}

TEST_F(PredictableIdTest, InstancesCountPerHashWithinOneCommand)
{
	std::vector<int> instances;
	// The second id at command 40 gets instance 1; command 41 starts again at 0.
	for (int command : {40, 40, 41})
	{
		CPredictableId id;
		id.Init(1, command, "grenade", "throw.cpp", 10);
		instances.push_back(id.GetInstanceNumber());
	}
	CPredictableId other;
	other.Init(1, 41, "grenade", "throw.cpp", 11);
	EXPECT_EQ(instances, (std::vector<int>{0, 1, 0}));
	EXPECT_EQ(other.GetInstanceNumber(), 0);

	CPredictableId::ResetInstanceCounters();
	// Sixteen ids use up instances 0 to 15, all that four bits hold, so the seventeenth comes back
	// to 0.
	for (int i = 0; i < 16; ++i)
	{
		CPredictableId id;
		id.Init(1, 42, "grenade", "throw.cpp", 10);
	}
	CPredictableId seventeenth;
	seventeenth.Init(1, 42, "grenade", "throw.cpp", 10);
	EXPECT_EQ(seventeenth.GetInstanceNumber(), 0);
}

TEST_F(PredictableIdTest, ServerKeyOfTheSameCreationIsTheSameWord)
{
	CPredictableId client;
	client.Init(0, 77, "prop_ball", "launcher.cpp", 42);
	CPredictableId::ResetInstanceCounters();
	PredictionKey server;
	server.Assign(0, 77, "prop_ball", "launcher.cpp", 42);
	EXPECT_EQ(static_cast<uint32_t>(client.GetRaw()), server.Packed());
}

TEST_F(PredictableIdTest, EqualityIgnoresTheAcknowledgedBit)
{
	CPredictableId a, b;
	a.Init(2, 5, "x", "y", 1);
	b.SetRaw(a.GetRaw());
	b.SetAcknowledged(true);
	EXPECT_TRUE(a == b);
	b.SetInstanceNumber(1);
	EXPECT_TRUE(a != b);
}

TEST_F(PredictableIdTest, DescribeShowsEveryField)
{
	CPredictableId id;
	// 3 is binary 11: bit 0 is the acknowledged flag and bit 1 the lowest player bit, hence player
	// 1.
	id.SetRaw(3);
	EXPECT_STREQ(id.Describe(), "pl(1) cmd(0) hash(0) inst(0) ack(true)");
	id.SetRaw(0);
	EXPECT_FALSE(id.IsActive());
}

std::string g_PrecacheOrder;
void NotePrecache(void *pArgument)
{
	g_PrecacheOrder += static_cast<const char *>(pArgument);
}

TEST(PrecacheRegistryTest, RunsNewestFirst)
{
	static char first[] = "a", second[] = "b";
	RegisterPrecache(NotePrecache, first);
	RegisterPrecache(NotePrecache, second);
	g_PrecacheOrder.clear();
	RunPrecacheRegistrations();
	// Only the first two characters count, so callbacks registered earlier may add to the string
	// after them.
	EXPECT_EQ(g_PrecacheOrder.substr(0, 2), "ba");
}

TEST(PlayerAndObjectEnumeratorTest, StopsWithoutALocalPlayer)
{
	CPlayerAndObjectEnumerator enumerator(100.0f);
	EXPECT_EQ(enumerator.EnumElement(nullptr), ITERATION_STOP);
	EXPECT_EQ(enumerator.CollectedCount(), 0);
}
} // namespace

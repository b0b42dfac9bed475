// The ammunition table: defaults for unknown indices, the 31-type limit, names
// without regard to case and numbers read live from console variables.
#include "dlls/entities/util/engineservices.h"
#include "engine/services/cvarservice.h"
#include "game_shared/ammodef.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Exercises CAmmoDef through its lookups by index and by name, with types added either with fixed
// numbers or with the names of console variables. The tests that use real variables register them
// with a local console and point g_pCVar at it only while types are added. Every later read
// happens with g_pCVar null again, which shows that the table holds on to the variables it found.
// The last test does the same with the game's own types and must undo its changes to entries that
// outlive it.
TEST(AmmoDefTest, UnknownIndicesAnswerTheDefaults)
{
	CAmmoDef ammoDef;
	// Covers a negative index, the slot that is never filled, the first usable slot of an empty
	// table and the last slot.
	for (int index : {-1, 0, 1, 31})
	{
		EXPECT_EQ(ammoDef.DamageType(index), 0);
		EXPECT_EQ(ammoDef.MinSplashSize(index), 4);
		EXPECT_EQ(ammoDef.MaxSplashSize(index), 8);
		EXPECT_EQ(ammoDef.PhysicsForceImpulse(index), 0.0f);
		EXPECT_EQ(ammoDef.PlayerDamage(index), 0);
	}
	EXPECT_EQ(ammoDef.Index("Pistol"), -1);
	EXPECT_EQ(ammoDef.Index(nullptr), -1);
}

TEST(AmmoDefTest, ThirtyOneTypesFitAndNamesIgnoreCase)
{
	CAmmoDef ammoDef;
	// Types count from 1, so type i lands at index i, and 32 and 33 find no room.
	for (int i = 1; i <= 33; ++i)
		ammoDef.AddAmmoType(("Type" + std::to_string(i)).c_str(), 0x2, 1, i, 0, 100, 1.0f, 0);
	EXPECT_EQ(ammoDef.Index("type31"), 31);
	EXPECT_EQ(ammoDef.Index("Type32"), -1);
	// Each type's player damage is its own number, so 31 here shows that the two refused types did
	// not overwrite the last slot.
	EXPECT_EQ(ammoDef.PlayerDamage(31), 31);
	EXPECT_EQ(ammoDef.NpcDamage(31), 0);
	EXPECT_EQ(ammoDef.MaxCarry(31), 100);
}

TEST(AmmoDefTest, NumbersFromVariablesAreReadOnEveryCall)
{
	CCvarService console;
	ConVar carry("test_sk_max_pistol", "150.9", FCVAR_UNLISTED);
	console.RegisterConCommandBase(&carry);
	g_pCVar = &console;
	CAmmoDef ammoDef;
	ammoDef.AddAmmoType("Pistol", 0x2, 1, nullptr, "test_no_such_variable", "test_sk_max_pistol", 1.0f, 0);
	g_pCVar = nullptr;
	int pistol = ammoDef.Index("pistol");
	// The fraction is cut off, not rounded: 150.9 gives 150.
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 150);
	carry.SetValue("40");
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 40);
	EXPECT_EQ(ammoDef.NpcDamage(pistol), 0) << "a missing variable reads 0";
	EXPECT_EQ(ammoDef.PlayerDamage(pistol), 0) << "no variable named";
}

TEST(AmmoDefTest, VariablesBeyondTheIntRangeReadAsTheNearestInt)
{
	CCvarService console;
	ConVar carry("test_sk_max_huge", "0", FCVAR_UNLISTED);
	console.RegisterConCommandBase(&carry);
	g_pCVar = &console;
	CAmmoDef ammoDef;
	ammoDef.AddAmmoType("Huge", 0x2, 1, nullptr, nullptr, "test_sk_max_huge", 1.0f, 0);
	g_pCVar = nullptr;
	const int huge = ammoDef.Index("Huge");
	// The last case fits an int but passes through a float, whose neighbouring values are 128
	// apart at this size: -2147483000 becomes -2147483008, which is -16777211 * 128.
	const std::pair<const char *, int> cases[] = {
		{"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"3000000000", INT_MAX}, {"-2147483000", -2147483008}};
	for (const auto &[pszValue, expected] : cases)
	{
		carry.SetValue(pszValue);
		EXPECT_EQ(ammoDef.MaxCarry(huge), expected) << pszValue;
	}
}

TEST(AmmoDefTest, MissingVariableIsReportedOnceAndFixedNumbersKeepTheirFields)
{
	CAmmoDef ammoDef;
	testsupport::CSpewCapture capture;
	ammoDef.AddAmmoType("Bolt", 0x2, 0, "test_no_such_variable", nullptr, nullptr, 1.0f, 0);
	// The 100 cannot convert to a pointer, so this call takes the overload with fixed numbers even
	// though a literal 0 could also be a null name.
	ammoDef.AddAmmoType("Stone", 0x2, 0, 0, 0, 100, 1.0f, 0);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "ERROR: Ammo (Bolt) found no CVar named (test_no_such_variable)\n"),
			  1);
	int bolt = ammoDef.Index("Bolt");
	EXPECT_EQ(ammoDef.PlayerDamage(bolt), 0);
	// The stored field is -1 where a variable was named, even a missing one, while PlayerDamage()
	// answers 0 for it.
	EXPECT_EQ(ammoDef.GetAmmoType(bolt)->iPlayerDamage, -1);
	EXPECT_EQ(ammoDef.GetAmmoType(bolt)->iNpcDamage, 0) << "no variable named: no -1";
	int stone = ammoDef.Index("Stone");
	EXPECT_EQ(ammoDef.PlayerDamage(stone), 0);
	EXPECT_EQ(ammoDef.NpcDamage(stone), 0) << "never the carry limit";
	EXPECT_EQ(ammoDef.MaxCarry(stone), 100);
	EXPECT_EQ(ammoDef.GetAmmoType(0)->pszName, nullptr) << "slot 0 is never filled";
	// Two types were added, at 1 and 2, so 3 is the first index without an entry.
	EXPECT_EQ(ammoDef.GetAmmoType(3), nullptr);
}

namespace
{
// The library's own console entry of the name, before any console holds it.
ConCommandBase *LibraryEntry(const char *pszName)
{
	// Walks the linked list by exact name, case included, and answers null when nothing matches.
	for (ConCommandBase *pEntry = ConCommandBase::GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
	{
		if (strcmp(pEntry->GetName(), pszName) == 0)
			return pEntry;
	}
	return nullptr;
}
} // namespace

// The game's own table, filled with the game's pistol variables registered.
TEST(AmmoDefTest, GameTypesReadThePistolVariablesLive)
{
	CCvarService console;
	// The console links what it holds through the entries themselves: each
	// entry's place in the library's list is put back afterwards.
	std::vector<std::pair<ConCommandBase *, ConCommandBase *>> links;
	for (const char *pszName : {"sk_plr_dmg_pistol", "sk_npc_dmg_pistol", "sk_max_pistol"})
	{
		ConCommandBase *pEntry = LibraryEntry(pszName);
		ASSERT_NE(pEntry, nullptr) << pszName;
		// Must hold before the entry is cast to ConVar, since a command shares only the base
		// class.
		ASSERT_FALSE(pEntry->IsCommand());
		EXPECT_STREQ(static_cast<ConVar *>(pEntry)->GetString(), "0") << pszName;
		EXPECT_TRUE(pEntry->IsFlagSet(FCVAR_SHARED_VALUE)) << pszName;
		links.emplace_back(pEntry, pEntry->GetNextEntry());
	}
	// Relies on the carry limit being the last name in the list above.
	auto *pMaxCarry = static_cast<ConVar *>(links.back().first);
	// A separate loop, because registering relinks an entry and would disturb the list that
	// LibraryEntry() is still walking.
	for (auto &[pEntry, pNext] : links)
		console.RegisterConCommandBase(pEntry);
	g_pCVar = &console;
	CAmmoDef ammoDef;
	testsupport::CSpewCapture capture;
	AddGameAmmoTypes(ammoDef);
	g_pCVar = nullptr;
	// Comes before the checks below, as a failing ASSERT leaves the test at once and would skip
	// the repair.
	for (auto &[pEntry, pNext] : links)
		pEntry->SetNextEntry(pNext);
	EXPECT_EQ(capture.Text(), "");

	int pistol = ammoDef.Index("pistol");
	ASSERT_EQ(pistol, 1);
	EXPECT_EQ(ammoDef.DamageType(pistol), 0x2);
	EXPECT_EQ(ammoDef.TracerType(pistol), TRACER_LINE_AND_WHIZ);
	EXPECT_FLOAT_EQ(ammoDef.PhysicsForceImpulse(pistol), 667.9730f);
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 0);
	pMaxCarry->SetValue("150.9");
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 150);
	pMaxCarry->SetValue("40");
	EXPECT_EQ(ammoDef.MaxCarry(pistol), 40);
	// The variable belongs to the library and outlives this test, which itself expects to find it
	// at "0".
	pMaxCarry->SetValue("0");

	int mana = ammoDef.Index("MANA");
	ASSERT_EQ(mana, 2);
	EXPECT_EQ(ammoDef.DamageType(mana), 0x400);
	EXPECT_EQ(ammoDef.TracerType(mana), TRACER_NONE);
	EXPECT_EQ(ammoDef.MaxCarry(mana), 100);
	EXPECT_EQ(ammoDef.NpcDamage(mana), 0);
	// These are the same 4 and 8 that an unknown index answers.
	EXPECT_EQ(ammoDef.MinSplashSize(mana), 4);
	EXPECT_EQ(ammoDef.MaxSplashSize(mana), 8);
}

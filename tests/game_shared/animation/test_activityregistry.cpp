// The activity registry: the 569 shared activities with their fixed numbers,
// private activities after the highest, the collision warnings, and the
// version a level start bumps so models resolve again.
#include "registryfixture.h"

#include "game_shared/animation/activity.h"
#include "support/testsupport.h"

using ActivityRegistryTest = RegistryTest;

// Looks names up in both directions. The lower-case "act_walk" row must find ACT_WALK, so the
// lookup has to ignore case. An unknown name gives -1 and an unregistered number gives null.
TEST_F(ActivityRegistryTest, SharedActivitiesHaveTheCodesNumbers)
{
	const struct
	{
		const char *m_pszName;
		int m_nActivity;
	} cases[] = {
		{"ACT_RESET", ACT_RESET},
		{"ACT_IDLE", ACT_IDLE},
		{"act_walk", ACT_WALK},
		{"ACT_VM_RELOAD", ACT_VM_RELOAD},
		{"ACT_DIE_FRONTSIDE", 355},
		{"ACT_DIE_RIGHTSIDE", 356},
		{"ACT_DIE_BACKSIDE", 357},
		{"ACT_DIE_LEFTSIDE", 358},
		{"ACT_RUNTOIDLE", ACT_RUNTOIDLE},
	};
	for (const auto &c : cases)
		EXPECT_EQ(ActivityRegistry_IndexForName(c.m_pszName), c.m_nActivity) << c.m_pszName;
	EXPECT_STREQ(ActivityRegistry_NameForIndex(ACT_IDLE), "ACT_IDLE");
	EXPECT_EQ(ActivityRegistry_NameForIndex(-5), nullptr);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_NOT_THERE"), -1);
}

TEST_F(ActivityRegistryTest, PrivateActivitiesFollowTheHighestSharedOne)
{
	const int nFirst = ActivityRegistry_RegisterPrivate("ACT_MODEL_DANCE");
	// Private numbers start right after the highest shared one, 568, so the first is 569 and the
	// next new name gets 570.
	EXPECT_EQ(nFirst, ACT_QD2MP_JUMP_CROSSBOW + 1);
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_MODEL_BOW"), nFirst + 1);
	// The same name in another case is a repeat, so it returns the first number instead of taking
	// a new one.
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("act_model_dance"), nFirst);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_MODEL_DANCE"), nFirst);
	EXPECT_STREQ(ActivityRegistry_NameForIndex(nFirst + 1), "ACT_MODEL_BOW");
	// A shared name can't be registered again as private; the call returns -1.
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_IDLE"), -1);
}

TEST_F(ActivityRegistryTest, ALevelStartBumpsTheVersionAndForgetsPrivateNames)
{
	ActivityRegistry_RegisterPrivate("ACT_MODEL_DANCE");
	const int nVersion = ActivityRegistry_Version();
	// SetUp has already started one level, so this is the second start; the version is read just
	// before it to measure this start alone.
	StartLevel();
	EXPECT_EQ(ActivityRegistry_Version(), nVersion + 1);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_MODEL_DANCE"), -1);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_IDLE"), ACT_IDLE);
	// The first call reuses a taken name with another number, the second a taken number with a new
	// name; either clash is enough to refuse.
	EXPECT_FALSE(ActivityRegistry_RegisterShared("ACT_IDLE", 900));
	EXPECT_FALSE(ActivityRegistry_RegisterShared("ACT_OTHER", ACT_IDLE));
}

// Plain TEST rather than the fixture: this test itself calls no Init, Clear or register function
// before its first lookup.
TEST(ActivityRegistryBeforeALevelTest, TheSharedActivitiesAreKnownFromTheFirstUse)
{
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_RUN"), ACT_RUN);
	EXPECT_STREQ(ActivityRegistry_NameForIndex(ACT_VM_IDLE), "ACT_VM_IDLE");
}

// The numbers are written out as literals, so a constant inserted or removed in the enum fails
// here, where a comparison with the enum itself could still pass.
TEST_F(ActivityRegistryTest, SharedActivitiesHaveTheirFixedIds)
{
	const struct
	{
		const char *pszName;
		int nActivity;
	} rows[] = {
		{"ACT_RESET", 0},
		{"ACT_IDLE", 1},
		{"ACT_WALK", 6},
		{"ACT_RUN", 10},
		{"ACT_RANGE_ATTACK1", 16},
		{"ACT_DIESIMPLE", 20},
		{"ACT_MELEE_ATTACK1", 63},
		{"ACT_VICTORY_DANCE", 97},
		{"ACT_OBJ_DETERIORATING", 400},
		{"ACT_DEPLOY", 401},
		{"ACT_QD2MP_IDLE", 506},
		{"ACT_QD2MP_JUMP_CROSSBOW", 568},
	};
	for (const auto &row : rows)
	{
		EXPECT_EQ(ActivityRegistry_IndexForName(row.pszName), row.nActivity) << row.pszName;
		EXPECT_STREQ(ActivityRegistry_NameForIndex(row.nActivity), row.pszName);
	}
	EXPECT_EQ(ACT_SHARED_COUNT, 569);
	EXPECT_EQ(ACT_QD2MP_JUMP_CROSSBOW, 568);
	// 569 is one past the last shared number and stays empty until a private activity is
	// registered.
	EXPECT_EQ(ActivityRegistry_NameForIndex(569), nullptr);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_NOBODY_KNOWS"), -1);
	const ActivityListEntry *pEntry = ActivityRegistry_EntryForName("ACT_IDLE");
	// ASSERT ends the test on null, before the entry is dereferenced below.
	ASSERT_NE(pEntry, nullptr);
	EXPECT_EQ(pEntry->m_nNumber, ACT_IDLE);
	EXPECT_EQ(pEntry->m_nPrivate, 0);
	// Compares pointers: both lookups must reach the same entry, not equal copies.
	EXPECT_EQ(ActivityRegistry_EntryForIndex(568), ActivityRegistry_EntryForName("ACT_QD2MP_JUMP_CROSSBOW"));
}

TEST_F(ActivityRegistryTest, ARepeatedPrivateNameKeepsItsIdAndAddsNoEntry)
{
	const int nFirst = ActivityRegistry_RegisterPrivate("ACT_TEST_PRIVATE_WAVE");
	EXPECT_EQ(nFirst, 569);
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_TEST_PRIVATE_WAVE"), nFirst) << "the same name, the same id";
	// Had the repeat used up a number, this name would get 571.
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_TEST_PRIVATE_BOW"), 570) << "the repeat added no entry";
	EXPECT_EQ(ActivityRegistry_EntryForName("ACT_TEST_PRIVATE_WAVE")->m_nPrivate, 1);
}

TEST_F(ActivityRegistryTest, CollisionsWarnAndKeepTheFirstRegistration)
{
	// Must exist before the calls below, since their warnings are compared as one text, in call
	// order.
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(ActivityRegistry_RegisterShared("ACT_IDLE", 900));
	EXPECT_FALSE(ActivityRegistry_RegisterShared("ACT_TEST_OTHER_IDLE", ACT_IDLE));
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_WALK"), -1);
	// In a shared collision the refused name comes first and the holder second, so reusing a name
	// prints it twice. The private collision names neither.
	EXPECT_EQ(spew.Text(), "***\nShared activity collision! ACT_IDLE<->ACT_IDLE\n***\n"
						   "***\nShared activity collision! ACT_TEST_OTHER_IDLE<->ACT_IDLE\n***\n"
						   "***\nShared<->Private Activity collision!\n***\n");
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_IDLE"), ACT_IDLE);
	// A refused registration leaves nothing behind: neither the new name nor the number 900 can be
	// found.
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_TEST_OTHER_IDLE"), -1);
	EXPECT_EQ(ActivityRegistry_NameForIndex(900), nullptr);
}

// The activity registry's first form: the shared activities with the numbers
// the code uses, private activities after the highest, and the version a
// level start bumps so models resolve again.
#include "registryfixture.h"

#include "game_shared/animation/activity.h"

using ActivityRegistryTest = RegistryTest;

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
	EXPECT_EQ(nFirst, ACT_RUNTOIDLE + 1);
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_MODEL_BOW"), nFirst + 1);
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("act_model_dance"), nFirst);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_MODEL_DANCE"), nFirst);
	EXPECT_STREQ(ActivityRegistry_NameForIndex(nFirst + 1), "ACT_MODEL_BOW");
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_IDLE"), -1);
}

TEST_F(ActivityRegistryTest, ALevelStartBumpsTheVersionAndForgetsPrivateNames)
{
	ActivityRegistry_RegisterPrivate("ACT_MODEL_DANCE");
	const int nVersion = ActivityRegistry_Version();
	StartLevel();
	EXPECT_EQ(ActivityRegistry_Version(), nVersion + 1);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_MODEL_DANCE"), -1);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_IDLE"), ACT_IDLE);
	EXPECT_FALSE(ActivityRegistry_RegisterShared("ACT_IDLE", 900));
	EXPECT_FALSE(ActivityRegistry_RegisterShared("ACT_OTHER", ACT_IDLE));
}

TEST(ActivityRegistryBeforeALevelTest, TheSharedActivitiesAreKnownFromTheFirstUse)
{
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_RUN"), ACT_RUN);
	EXPECT_STREQ(ActivityRegistry_NameForIndex(ACT_VM_IDLE), "ACT_VM_IDLE");
}

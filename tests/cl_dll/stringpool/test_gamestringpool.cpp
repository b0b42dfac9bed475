// The game string pool: one copy of each text without regard to case, in the
// case it was first pooled, none for the empty text, all freed at level end.
#include "game_shared/stringpool/gamestringpool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
TEST(GameStringPool, TextsThatDifferOnlyInCaseShareTheFirstCopy)
{
	CGameStringPool pool;
	const char *pszDoor = pool.Allocate("Door");
	ASSERT_NE(pszDoor, nullptr);
	EXPECT_EQ(pool.Allocate("door"), pszDoor);
	EXPECT_EQ(pool.Allocate("DOOR"), pszDoor);
	EXPECT_STREQ(pszDoor, "Door");
	EXPECT_EQ(pool.Find("dOoR"), pszDoor);
	EXPECT_EQ(pool.Count(), 1);

	// The copy is the pool's own, not the caller's text.
	char szCaller[] = "Lamp";
	const char *pszLamp = pool.Allocate(szCaller);
	szCaller[0] = 'X';
	EXPECT_STREQ(pszLamp, "Lamp");
}

TEST(GameStringPool, TheEmptyTextIsNeverPooled)
{
	CGameStringPool pool;
	EXPECT_EQ(pool.Allocate(""), nullptr);
	EXPECT_EQ(pool.Allocate(nullptr), nullptr);
	EXPECT_EQ(pool.Find(""), nullptr);
	EXPECT_EQ(pool.Count(), 0);
}

TEST(GameStringPool, FindPoolsNothing)
{
	CGameStringPool pool;
	pool.Allocate("alpha");
	EXPECT_EQ(pool.Find("beta"), nullptr);
	EXPECT_EQ(pool.Count(), 1);
}

TEST(GameStringPool, ManyTextsKeepOneCopyEach)
{
	CGameStringPool pool;
	for (int pass = 0; pass < 2; ++pass)
	{
		for (int i = 0; i < 500; ++i)
		{
			const std::string text = (pass ? "NAME_" : "name_") + std::to_string(i);
			const char *pszPooled = pool.Allocate(text.c_str());
			ASSERT_NE(pszPooled, nullptr);
			EXPECT_EQ(std::strncmp(pszPooled, "name_", 5), 0) << "the first case stays";
		}
	}
	EXPECT_EQ(pool.Count(), 500);
}

// Added to the game-system list, the pool empties after the level's entities
// are gone; a text pooled afterwards is a new copy.
TEST(GameStringPool, EmptiesWhenTheLevelShutsDownAfterItsEntities)
{
	CGameStringPool &pool = g_GameStringPool;
	pool.Allocate("level text");
	GameSystems_Add(GetGameStringPoolSystem());
	GameSystems_LevelShutdownPostEntity();
	GameSystems_Remove(GetGameStringPoolSystem());

	EXPECT_EQ(pool.Count(), 0);
	EXPECT_EQ(pool.Find("level text"), nullptr);
	EXPECT_NE(pool.Allocate("level text"), nullptr);
	pool.ReleaseAll();
}
} // namespace

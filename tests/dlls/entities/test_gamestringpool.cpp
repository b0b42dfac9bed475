// The string pool as a game system: it empties at level end only once the
// server's start-up has added it to the game-system list.
#include "dlls/entities/datadesc/gamestringpool.h"

#include <gtest/gtest.h>

TEST(GameStringPoolSystemTest, EmptiesAtLevelEndOnlyOnceAdded)
{
	GameStringPool_LevelShutdown();
	AllocPooledString("kept");
	GameSystems_LevelShutdownPostEntity();
	EXPECT_EQ(GameStringPool_Count(), 1);

	GameSystems_Add(&g_GameStringPool);
	GameSystems_LevelShutdownPostEntity();
	GameSystems_Remove(&g_GameStringPool);
	EXPECT_EQ(GameStringPool_Count(), 0);
	EXPECT_EQ(FindPooledString("kept"), STRING_NONE);
}

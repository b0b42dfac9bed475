// The server library's load-time run of neighbouring components: what it built
// by the time the library is loaded, and that every row stands in its place.
#include "dlls/animation/loadtimeregistrations.h"
#include "dlls/world/funcrotating.h"
#include "game_shared/saverestore/entitytable.h"
#include "game_shared/saverestore/saverestoreblockset.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ExpectedRow
{
	int m_nOrder;
	LoadTimeObjectKind m_Kind;
	const char *m_pszName;
	int m_nEntries;
};

// The rows of the components that exist, in the run's order.
const ExpectedRow EXPECTED_RUN[] = {
	{2, LOADTIME_DATA_DESCRIPTION, "CFuncRotating", 26},
	{8, LOADTIME_DATA_DESCRIPTION, "entitytable_t", 10},
	{9, LOADTIME_DATA_DESCRIPTION, "SaveRestoreBlockHeader_t", 3},
	{10, LOADTIME_BLOCK_SET, "Game", -1},
};
} // namespace

TEST(LoadTimeRegistrations, TheRunBuildsEachRowInItsPlace)
{
	const std::vector<LoadTimeRegistration> &run = LoadTimeRegistrationRun();
	ASSERT_EQ(run.size(), std::size(EXPECTED_RUN));
	for (size_t i = 0; i < run.size(); ++i)
	{
		SCOPED_TRACE(EXPECTED_RUN[i].m_pszName);
		EXPECT_EQ(run[i].m_nOrder, EXPECTED_RUN[i].m_nOrder);
		EXPECT_EQ(run[i].m_Kind, EXPECTED_RUN[i].m_Kind);
		EXPECT_STREQ(run[i].m_pszName, EXPECTED_RUN[i].m_pszName);
		EXPECT_EQ(run[i].m_nEntries, EXPECTED_RUN[i].m_nEntries);
		if (i > 0)
		{
			EXPECT_LT(run[i - 1].m_nOrder, run[i].m_nOrder) << "a row out of order";
		}
	}
}

TEST(LoadTimeRegistrations, SaveGameDescriptionsHaveNoBaseMap)
{
	EXPECT_EQ(EntityTableDataDesc()->m_pBaseMap, nullptr);
	EXPECT_EQ(SaveRestoreBlockHeader_t::m_DataMap.m_pBaseMap, nullptr);
	EXPECT_EQ(CFuncRotating::m_DataMap.m_pBaseMap, &CBaseEntity::m_DataMap);
}

TEST(LoadTimeRegistrations, TheGameBlockSetIsNamedBeforeAnyHandler)
{
	EXPECT_STREQ(GameSaveRestoreBlockSet().GetBlockName(), "Game");
	EXPECT_EQ(g_pGameSaveRestoreBlockSet, &GameSaveRestoreBlockSet());
}

// The client's ragdoll lists: ragdolls made on this tick are known as new only
// on this tick, and the fading corpses beyond the limit are retired oldest
// first, one a frame while any lies out of view, else all at once.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientworld/ragdollretirement.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

extern ConVar g_ragdoll_maxcount;

namespace
{
// A corpse that records its removal instead of fading.
class CRetiredCorpse final : public C_BaseEntity
{
public:
	void SUB_Remove() override { ++m_nRemovals; }
	int m_nRemovals = 0;
};

std::set<const C_BaseEntity *> g_OutOfViewCorpses;

RagdollSight_t RetirementTestSight(C_BaseEntity *pCorpse)
{
	return g_OutOfViewCorpses.count(pCorpse) ? RAGDOLL_OUTSIDE_VISIBLE_SET : RAGDOLL_IN_VIEW;
}

class RagdollRetirementTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		ClearRagdollLists();
		SetMaxFadingCorpses(RAGDOLL_LIMIT_FROM_CONSOLE);
		SetRagdollSightTest(RetirementTestSight);
	}
	void TearDown() override
	{
		SetRagdollSightTest(nullptr);
		SetMaxFadingCorpses(RAGDOLL_LIMIT_FROM_CONSOLE);
		ClearRagdollLists();
		g_OutOfViewCorpses.clear();
		BaseEntityTest::TearDown();
	}

	// That many corpses on the fading list, oldest first; those named lie out of view.
	std::vector<CRetiredCorpse *> Corpses(int count, std::initializer_list<int> outOfView = {})
	{
		std::vector<CRetiredCorpse *> corpses;
		for (int i = 0; i < count; ++i)
		{
			corpses.push_back(Networked<CRetiredCorpse>(i + 1));
			MoveToFadingCorpseList(corpses.back());
		}
		for (int i : outOfView)
			g_OutOfViewCorpses.insert(corpses[static_cast<size_t>(i)]);
		return corpses;
	}

	static std::vector<int> Removed(const std::vector<CRetiredCorpse *> &corpses)
	{
		std::vector<int> removed;
		for (size_t i = 0; i < corpses.size(); ++i)
		{
			if (corpses[i]->m_nRemovals > 0)
				removed.push_back(static_cast<int>(i));
		}
		return removed;
	}
};

TEST_F(RagdollRetirementTest, ARagdollIsNewOnlyOnTheTickItWasMade)
{
	auto *pFirst = Networked(1);
	auto *pSecond = Networked(2);
	AddToRagdollRetirementList(pFirst);
	EXPECT_TRUE(IsRagdollNewThisTick(pFirst));
	EXPECT_TRUE(IsRagdollNewThisTick(pFirst)) << "asking twice on the tick";
	EXPECT_FALSE(IsRagdollNewThisTick(pSecond));
	++m_Globals.m_nTickCount;
	EXPECT_FALSE(IsRagdollNewThisTick(pFirst));
	EXPECT_TRUE(RagdollRetirementList().empty()) << "entries of earlier ticks are forgotten";
	AddToRagdollRetirementList(pSecond);
	ASSERT_EQ(RagdollRetirementList().size(), 1u);
	EXPECT_EQ(RagdollRetirementList()[0].m_nTick, m_Globals.m_nTickCount);
}

TEST_F(RagdollRetirementTest, MovingACorpseAgainMakesItTheNewest)
{
	std::vector<CRetiredCorpse *> corpses = Corpses(3);
	MoveToFadingCorpseList(corpses[0]);
	ASSERT_EQ(FadingCorpseList().size(), 3u);
	EXPECT_EQ(FadingCorpseList()[0].Get(), corpses[1]);
	EXPECT_EQ(FadingCorpseList()[2].Get(), corpses[0]);
}

struct RetirementCase_t
{
	const char *m_pszName;
	int m_nCorpses;
	int m_nLimit;
	std::vector<int> m_OutOfView;
	std::vector<std::vector<int>> m_RemovedAfterFrame;
};

TEST_F(RagdollRetirementTest, EachFrameRetiresTheOldestUnseenCorpseOrElseTheOldestBeyondTheLimit)
{
	const RetirementCase_t cases[] = {
		{"nine, none seen: the oldest", 9, RAGDOLL_LIMIT_FROM_CONSOLE, {}, {{0}, {0}}},
		{"nine, the fourth unseen: the fourth", 9, RAGDOLL_LIMIT_FROM_CONSOLE, {3}, {{3}, {3}}},
		{"ten, two unseen: one a frame", 10, RAGDOLL_LIMIT_FROM_CONSOLE, {4, 7}, {{4}, {4, 7}, {4, 7}}},
		{"ten, all in view: down to eight at once", 10, RAGDOLL_LIMIT_FROM_CONSOLE, {}, {{0, 1}, {0, 1}}},
		{"limit 0, two unseen: one a frame, then all", 3, 0, {1, 2}, {{1}, {1, 2}, {0, 1, 2}}},
		{"at the limit: none", 8, RAGDOLL_LIMIT_FROM_CONSOLE, {0}, {{}}},
	};
	for (const RetirementCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		SetMaxFadingCorpses(c.m_nLimit);
		std::vector<CRetiredCorpse *> corpses = Corpses(c.m_nCorpses, {});
		for (int i : c.m_OutOfView)
			g_OutOfViewCorpses.insert(corpses[static_cast<size_t>(i)]);
		for (size_t frame = 0; frame < c.m_RemovedAfterFrame.size(); ++frame)
		{
			RetireFadingCorpses();
			EXPECT_EQ(Removed(corpses), c.m_RemovedAfterFrame[frame]) << "frame " << frame;
		}
		for (CRetiredCorpse *pCorpse : corpses)
			EXPECT_LE(pCorpse->m_nRemovals, 1) << "a corpse is retired once";
		ClearRagdollLists();
		g_OutOfViewCorpses.clear();
		ClientEntityList().Release();
	}
}

TEST_F(RagdollRetirementTest, TheLimitFollowsTheConsoleUntilALevelSetsOne)
{
	ConVar &maxCount = g_ragdoll_maxcount;
	EXPECT_EQ(EffectiveMaxFadingCorpses(), 8);
	maxCount.SetValue(3);
	EXPECT_EQ(EffectiveMaxFadingCorpses(), 3);
	SetMaxFadingCorpses(5);
	EXPECT_EQ(EffectiveMaxFadingCorpses(), 5);
	maxCount.SetValue(8);
}

TEST_F(RagdollRetirementTest, ACorpseThatIsGoneLeavesTheListWithoutARemoval)
{
	std::vector<CRetiredCorpse *> corpses = Corpses(9);
	corpses[0]->Release();
	RetireFadingCorpses();
	EXPECT_EQ(FadingCorpseList().size(), 8u) << "the gone corpse brought the list to the limit";
	EXPECT_EQ(Removed({corpses.begin() + 1, corpses.end()}), std::vector<int>{});
}
} // namespace

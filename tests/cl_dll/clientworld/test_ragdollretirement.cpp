// The client's ragdoll lists: ragdolls made on this tick are known as new only
// on this tick, and the retirement takes the ragdolls beyond the limit oldest
// first, one a frame while any lies out of the view (its box outside the
// view's visible set or outside the view itself, as the engine answers), else
// as many of the oldest as bring the list to the limit.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "ostrum1/convar/convar.h"
#include "support/fakeengineclient.h"
#include "support/recordingdebugoverlay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

extern ConVar g_ragdoll_maxcount;
extern ConVar g_debug_ragdoll_removal;

namespace clientretirementtest
{
// A ragdoll that records its removal instead of fading.
class CRetiredCorpse final : public C_BaseEntity
{
public:
	void SUB_Remove() override { ++m_nRemovals; }
	int m_nRemovals = 0;
};

// Where a ragdoll of a layout lies: 'v' in view, 's' outside the view's
// visible set, 'f' in the set but outside the view. The layout's letter is
// the ragdoll's height, which the fake engine reads back from its box.
constexpr float kInViewHeight = 0.0f;
constexpr float kOutsideSetHeight = 1000.0f;
constexpr float kOutsideViewHeight = 2000.0f;

float HeightOf(char where)
{
	return where == 's' ? kOutsideSetHeight : where == 'f' ? kOutsideViewHeight : kInViewHeight;
}

class RagdollRetirementTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		ClearRagdollLists();
		RagdollRetirement().LevelInitPreEntity();
		m_Engine.m_BoxInVisibleSet = [](const Vector &mins, const Vector &) { return mins.z != kOutsideSetHeight; };
		m_Engine.m_BoxCulled = [](const Vector &mins, const Vector &) { return mins.z == kOutsideViewHeight; };
		g_pEngineClient = &m_Engine;
		g_pDebugOverlay = &m_Overlay;
	}
	void TearDown() override
	{
		g_debug_ragdoll_removal.Revert();
		g_ragdoll_maxcount.Revert();
		RagdollRetirement().LevelInitPreEntity();
		ClearRagdollLists();
		g_pDebugOverlay = nullptr;
		g_pEngineClient = nullptr;
		BaseEntityTest::TearDown();
	}

	// The ragdolls of the layout on the retirement list, oldest first.
	std::vector<CRetiredCorpse *> Listed(const std::string &layout)
	{
		std::vector<CRetiredCorpse *> corpses;
		for (size_t i = 0; i < layout.size(); ++i)
		{
			corpses.push_back(Networked<CRetiredCorpse>(static_cast<int>(i) + 1));
			corpses.back()->SetAbsOrigin(Vector(10.0f * static_cast<float>(i), 0.0f, HeightOf(layout[i])));
			RagdollRetirement().MarkMostRecent(corpses.back());
		}
		return corpses;
	}

	// The layout's places of the ragdolls removed so far, as a string of digits.
	static std::string Removed(const std::vector<CRetiredCorpse *> &corpses)
	{
		std::string removed;
		for (size_t i = 0; i < corpses.size(); ++i)
		{
			if (corpses[i]->m_nRemovals > 0)
				removed += static_cast<char>('0' + i);
		}
		return removed;
	}

	testsupport::CFakeEngineClient m_Engine;
	CRecordingDebugOverlay m_Overlay;
};

TEST_F(RagdollRetirementTest, ARagdollIsNewOnlyOnTheTickItWasMade)
{
	auto *pFirst = Networked(1);
	auto *pSecond = Networked(2);
	RememberNewRagdoll(pFirst);
	EXPECT_TRUE(IsRagdollNewThisTick(pFirst));
	EXPECT_TRUE(IsRagdollNewThisTick(pFirst)) << "asking twice on the tick";
	EXPECT_FALSE(IsRagdollNewThisTick(pSecond));
	++m_Globals.m_nTickCount;
	EXPECT_FALSE(IsRagdollNewThisTick(pFirst));
	EXPECT_TRUE(NewRagdollList().empty()) << "entries of earlier ticks are forgotten";
	RememberNewRagdoll(pSecond);
	ASSERT_EQ(NewRagdollList().size(), 1u);
	EXPECT_EQ(NewRagdollList()[0].m_nTick, m_Globals.m_nTickCount);
}

TEST_F(RagdollRetirementTest, MarkingARagdollAgainMakesItTheNewest)
{
	std::vector<CRetiredCorpse *> corpses = Listed("vvv");
	RagdollRetirement().MarkMostRecent(corpses[0]);
	ASSERT_EQ(RagdollRetirement().CountListed(), 3);
	EXPECT_EQ(RagdollRetirement().ListedAt(0), corpses[1]);
	EXPECT_EQ(RagdollRetirement().ListedAt(2), corpses[0]);
	EXPECT_EQ(RagdollRetirement().ListedAt(3), nullptr);
}

TEST_F(RagdollRetirementTest, EachFrameRetiresTheOldestUnseenRagdollOrElseTheOldestBeyondTheLimit)
{
	const struct
	{
		const char *m_pszName;
		int m_nLimit;
		const char *m_pszLayout;
		std::vector<std::string> m_RemovedAfterFrame;
	} cases[] = {
		{"nine over 8, all in view: the oldest", CRagdollLRURetirement::USE_CONSOLE_LIMIT, "vvvvvvvvv", {"0", "0"}},
		{"nine over 8, the fourth outside the visible set: the fourth", CRagdollLRURetirement::USE_CONSOLE_LIMIT,
		 "vvvsvvvvv", {"3", "3"}},
		{"nine over 8, the fourth outside the view: the fourth", CRagdollLRURetirement::USE_CONSOLE_LIMIT,
		 "vvvfvvvvv", {"3", "3"}},
		{"ten over 8, two unseen: one a frame", CRagdollLRURetirement::USE_CONSOLE_LIMIT, "vvvvsvvfvv",
		 {"4", "47", "47"}},
		{"ten over 8, all in view: down to eight at once", CRagdollLRURetirement::USE_CONSOLE_LIMIT, "vvvvvvvvvv",
		 {"01", "01"}},
		{"limit 0: the unseen one a frame, then every seen one at once", 0, "vsvf", {"1", "13", "0123"}},
		{"at the limit: none", CRagdollLRURetirement::USE_CONSOLE_LIMIT, "svvvvvvv", {""}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		RagdollRetirement().SetMaxRagdollCount(c.m_nLimit);
		std::vector<CRetiredCorpse *> corpses = Listed(c.m_pszLayout);
		for (size_t frame = 0; frame < c.m_RemovedAfterFrame.size(); ++frame)
		{
			RagdollRetirement().Update(1.0f / 60.0f);
			EXPECT_EQ(Removed(corpses), c.m_RemovedAfterFrame[frame]) << "frame " << frame;
		}
		for (CRetiredCorpse *pCorpse : corpses)
			EXPECT_LE(pCorpse->m_nRemovals, 1) << "a ragdoll is retired once";
		ClearRagdollLists();
		ClientEntityList().Release();
	}
}

TEST_F(RagdollRetirementTest, ALevelStartHandsTheLimitBackToTheConsole)
{
	RagdollRetirement().SetMaxRagdollCount(3);
	g_ragdoll_maxcount.SetValue(5);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 3) << "the level's manager decides";
	std::vector<CRetiredCorpse *> corpses = Listed("vvvv");
	RagdollRetirement().LevelInitPreEntity();
	EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), CRagdollLRURetirement::USE_CONSOLE_LIMIT);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 5);
	EXPECT_EQ(RagdollRetirement().CountListed(), 4) << "the list outlives the level";
	RagdollRetirement().Update();
	EXPECT_EQ(Removed(corpses), "");
}

TEST_F(RagdollRetirementTest, AGoneRagdollLeavesTheListWithoutARemoval)
{
	std::vector<CRetiredCorpse *> corpses = Listed("vvvvvvvvv");
	corpses[0]->Release();
	corpses.erase(corpses.begin());
	RagdollRetirement().Update();
	EXPECT_EQ(RagdollRetirement().CountListed(), 8) << "the gone one brought the list to the limit";
	EXPECT_EQ(Removed(corpses), "");
}

TEST_F(RagdollRetirementTest, WithDebuggingEachUnseenRetirementLeavesAGreenOrBlueMark)
{
	const struct
	{
		const char *m_pszLayout;
		std::array<int, 3> m_Colour;
	} cases[] = {{"s", {0, 255, 0}}, {"f", {0, 0, 255}}};
	g_debug_ragdoll_removal.SetValue(1);
	RagdollRetirement().SetMaxRagdollCount(0);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszLayout);
		m_Overlay = CRecordingDebugOverlay();
		std::vector<CRetiredCorpse *> corpses = Listed(c.m_pszLayout);
		RagdollRetirement().Update();
		EXPECT_EQ(Removed(corpses), "0");
		const std::vector<std::array<int, 3>> marks{c.m_Colour};
		EXPECT_EQ(m_Overlay.m_BoxColours, marks);
		EXPECT_EQ(m_Overlay.m_LineColours, marks);
		ClearRagdollLists();
		ClientEntityList().Release();
	}
	Listed("v");
	m_Overlay = CRecordingDebugOverlay();
	RagdollRetirement().Update();
	EXPECT_TRUE(m_Overlay.m_BoxColours.empty()) << "a ragdoll in view goes unmarked";
}
} // namespace clientretirementtest

// The local temporary-entity pool's allocation: 500 entities at most, a full
// pool refuses normal allocations with a warning, a high-priority one evicts
// the oldest low-priority entity and fails only when there is none; a null
// model makes nothing.
#include "localtempentsfixture.h"

#include "support/testsupport.h"

#include <functional>
#include <string>

namespace
{
using namespace localtempentstest;

// Fills the pool with entities whose priority and age can be told apart afterwards. Low-priority
// ones carry their order of creation in x, high-priority ones are blood sprites, and the active
// list runs from the oldest to the newest, so a position in it shows who was evicted.
class LocalTempEntsPoolTest : public LocalTempEntsTest
{
protected:
	// Low-priority entities at x = 0, 1, 2 ...
	void FillLowPriority(int nCount)
	{
		// A fatal assertion in a helper ends the helper and not the test that called it, so the
		// fill stops at the first refused spawn and the caller goes on.
		for (int i = 0; i < nCount; ++i)
			ASSERT_NE(Spawn(Vector(static_cast<float>(i), 0.0f, 100.0f)), nullptr) << i;
	}
	// High-priority blood sprites of the studio model.
	void FillHighPriority(int nCount)
	{
		// Nothing is asserted here, because one test asks for a sprite that must be refused;
		// callers judge the result by the pool's contents.
		for (int i = 0; i < nCount; ++i)
			m_Pool.BloodSprite(Vector(0.0f, 0.0f, 100.0f), 255, 0, 0, 255, baseentitytest::kStudioModel, 0, 10.0f);
	}
};

TEST_F(LocalTempEntsPoolTest, AFullPoolRefusesNormalAllocationsWithAWarning)
{
	FillLowPriority(TEMPENTS_MAX_ACTIVE);
	// Written as a number to pin the limit itself, which the warning text below repeats.
	ASSERT_EQ(m_Pool.ActiveCount(), 500);
	ShowDeveloperWarnings();
	testsupport::CSpewCapture capture;
	EXPECT_EQ(Spawn(Vector(0.0f, 0.0f, 0.0f)), nullptr);
	EXPECT_EQ(m_Pool.ActiveCount(), 500);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Overflow 500 temporary ents!\n"), std::string::npos)
		<< capture.TextOf(SPEW_WARNING);
}

TEST_F(LocalTempEntsPoolTest, AHighPriorityAllocationEvictsTheOldestLowPriorityEntity)
{
	// The sprites go in first so that the oldest entities of all are ones that may not be evicted.
	// A pool that simply dropped its oldest would lose a sprite here. 3 + 497 fill the pool, and
	// the last sprite forces the eviction.
	FillHighPriority(3);
	FillLowPriority(TEMPENTS_MAX_ACTIVE - 3);
	FillHighPriority(1);
	const std::vector<C_LocalTempEntity *> active = Active();
	ASSERT_EQ(active.size(), 500u);
	// The three high-priority sprites stay ahead; the low-priority entity at x = 0 is gone.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(active[i]->m_nPriority, 1) << i;
	// The entity at x = 0 held this place before; its successor has moved up, and the new sprite
	// has joined at the end.
	EXPECT_EQ(active[3]->GetLocalOrigin().x, 1.0f);
	EXPECT_EQ(active.back()->m_nPriority, 1);
	EXPECT_EQ(active.back()->GetLocalOrigin(), Vector(0.0f, 0.0f, 100.0f));
}

TEST_F(LocalTempEntsPoolTest, AHighPriorityAllocationFailsWhenEveryEntityIsHighPriority)
{
	FillHighPriority(TEMPENTS_MAX_ACTIVE);
	ASSERT_EQ(m_Pool.ActiveCount(), 500);
	ShowDeveloperWarnings();
	testsupport::CSpewCapture capture;
	// No low-priority entity is left to make room, so this sprite is dropped and the count stays
	// at the limit.
	FillHighPriority(1);
	EXPECT_EQ(m_Pool.ActiveCount(), 500);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Couldn't alloc a high priority TENT (max 500)!\n"),
			  std::string::npos)
		<< capture.TextOf(SPEW_WARNING);
}

TEST_F(LocalTempEntsPoolTest, ANullModelMakesNothingWithItsWarning)
{
	ShowDeveloperWarnings();
	// The calls are stored unrun, so that one loop can open a capture before each. The first two
	// pass a null model; the last two pass an index, which the warning names: 2 is a model but no
	// sprite, and 77 is no known model.
	const struct
	{
		const char *m_pszWhat;
		std::function<void()> m_Call;
		const char *m_pszWarning;
	} cases[] = {
		{"normal", [&] { m_Pool.SpawnTempModel(nullptr, Vector(0, 0, 0), QAngle(0, 0, 0), Vector(0, 0, 0), 1.0f, 0); },
		 "Can't create temporary entity with NULL model!\n"},
		{"ricochet", [&] { m_Pool.RicochetSprite(Vector(0, 0, 0), nullptr, 1.0f, 1.0f); },
		 "Can't create temporary entity with NULL model!\n"},
		{"default sprite of a studio model", [&] { m_Pool.DefaultSprite(Vector(0, 0, 0), 2, 10.0f); },
		 "No Sprite 2!\n"},
		{"temp sprite of an unknown model", [&] {
			 m_Pool.TempSprite(Vector(0, 0, 0), Vector(0, 0, 0), 1.0f, 77, 0, 0, 1.0f, 1.0f, 0, Vector(0, 0, 0));
		 },
		 "No model 77!\n"},
	};
	for (const auto &c : cases)
	{
		// A capture for each case keeps the warning of one row from satisfying the next; the first
		// two rows expect the same text.
		testsupport::CSpewCapture capture;
		c.m_Call();
		EXPECT_EQ(m_Pool.ActiveCount(), 0) << c.m_pszWhat;
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find(c.m_pszWarning), std::string::npos)
			<< c.m_pszWhat << ": " << capture.TextOf(SPEW_WARNING);
	}
}

TEST_F(LocalTempEntsPoolTest, ClearFreesEveryEntityAndTheirBlocksServeAgain)
{
	FillLowPriority(TEMPENTS_MAX_ACTIVE);
	m_Pool.Clear();
	EXPECT_EQ(m_Pool.ActiveCount(), 0);
	// A second fill to the limit succeeds only if Clear gave back all 500 places; one still taken
	// would make a spawn return null and fail the helper's assertion.
	FillLowPriority(TEMPENTS_MAX_ACTIVE);
	EXPECT_EQ(m_Pool.ActiveCount(), 500);
}
} // namespace

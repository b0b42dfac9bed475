// "trigger_proximity": the count of admitted entities inside that keeps its
// measuring going, as touches change it and as a save brings it back.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/triggers/triggerproximity.h"
#include "interfaces/basehandle.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
class TriggerProximityTest : public WorldTest
{
protected:
	CTriggerProximity *Proximity()
	{
		return Spawn<CTriggerProximity>("trigger_proximity", {{"model", "*1"}, {"spawnflags", "64"}});
	}
	CBaseEntity *Thing(const char *pszName)
	{
		return Spawn<CBaseEntity>("info_landmark", {{"targetname", pszName}});
	}
};
} // namespace

TEST_F(TriggerProximityTest, MeasuringRunsFromTheFirstEntityInToTheLastOut)
{
	CTriggerProximity *pTrigger = Proximity();
	ASSERT_NE(pTrigger, nullptr);
	CBaseEntity *pFirst = Thing("first");
	CBaseEntity *pSecond = Thing("second");
	pTrigger->StartTouch(pFirst);
	pTrigger->StartTouch(pSecond);
	EXPECT_EQ(pTrigger->m_nTouchers, 2);
	EXPECT_NE(pTrigger->m_pfnThink, nullptr);
	pTrigger->EndTouch(pFirst);
	EXPECT_NE(pTrigger->m_pfnThink, nullptr) << "one is still inside";
	pTrigger->EndTouch(pSecond);
	EXPECT_EQ(pTrigger->m_nTouchers, 0);
	EXPECT_EQ(pTrigger->m_pfnThink, nullptr);
}

// A damaged save may hold any count; one beyond what entities could make
// would overflow at the next touch and measure on with nothing inside.
TEST_F(TriggerProximityTest, ARestoredCountIsHeldBetweenNoneAndEveryEntitySlot)
{
	struct Case
	{
		int saved;
		int restored;
	};
	const Case cases[] = {{INT_MIN, 0}, {-3, 0}, {0, 0}, {2, 2}, {INT_MAX, NUM_ENT_ENTRIES}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.saved);
		CTriggerProximity *pTrigger = Proximity();
		ASSERT_NE(pTrigger, nullptr);
		pTrigger->m_nTouchers = c.saved;
		pTrigger->OnRestore();
		EXPECT_EQ(pTrigger->m_nTouchers, c.restored);

		CBaseEntity *pThing = Thing("thing");
		pTrigger->StartTouch(pThing);
		EXPECT_EQ(pTrigger->m_nTouchers, c.restored + 1);
		pTrigger->EndTouch(pThing);
		EXPECT_EQ(pTrigger->m_nTouchers, c.restored);
		EXPECT_EQ(pTrigger->m_pfnThink == nullptr, c.restored == 0) << "measuring ends when the count runs out";
	}
}

// "trigger_proximity": the count of admitted entities inside that keeps its
// measuring going, as touches change it and as a save brings it back; the
// nearest admitted entity's distance as a fraction of the radius, named as
// the activator, and sent only when it changes.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/links/touchlink.h"
#include "dlls/world/triggers/triggerproximity.h"
#include "interfaces/basehandle.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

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
	// A trigger measuring from "centre" (at CENTRE) with radius 100 that sends
	// each distance to "log"; the extra keys come after these.
	CTriggerProximity *Measuring(Keys extra = {})
	{
		if (!gEntList.FindEntityByName(nullptr, "centre"))
			Thing("centre")->SetAbsOrigin(CENTRE);
		CTriggerProximity *pTrigger = Spawn<CTriggerProximity>(
			"trigger_proximity",
			{{"model", "*1"}, {"spawnflags", "64"}, {"measuretarget", "centre"}, {"radius", "100"},
			 {"NearestEntityDistance", "log,Distance,,0,-1"}},
			extra);
		pTrigger->Activate();
		return pTrigger;
	}
	// Puts the entity inside the trigger (the new touch link starts its touch),
	// the distance along +x from the centre.
	static void Enter(CTriggerProximity *pTrigger, CBaseEntity *pEntity, float distance)
	{
		pEntity->SetAbsOrigin(CENTRE + Vector(distance, 0, 0));
		pTrigger->PhysicsAddTouchLink(pEntity);
	}
	// The value and activator of every pending "log.Distance", taken off the queue.
	static std::vector<std::pair<float, CBaseEntity *>> TakeDistances()
	{
		std::vector<std::pair<float, CBaseEntity *>> distances;
		for (const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent(); pEvent;
			 pEvent = pEvent->m_pNext)
		{
			EXPECT_EQ(std::string(STRING(pEvent->m_iTarget)) + "." + STRING(pEvent->m_iTargetInput), "log.Distance");
			EXPECT_EQ(pEvent->m_VariantValue.FieldType(), FIELD_FLOAT);
			distances.emplace_back(pEvent->m_VariantValue.Float(), pEvent->m_pActivator.Get());
		}
		g_InputEventQueue.Clear();
		return distances;
	}

	static inline const Vector CENTRE{40, -30, 8};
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

// Each tick the nearest entity inside, by the distance of its origin from the
// measuring point, is sent as that distance over the radius with itself as
// activator; one exactly at the radius gives 1, and beyond it nothing is sent.
TEST_F(TriggerProximityTest, TheNearestEntitysShareOfTheRadiusIsSentWithItAsActivator)
{
	struct Case
	{
		std::vector<float> distances;
		float fraction;
		int nearest;
	};
	const Case cases[] = {
		{{50.0f, 80.0f}, 0.5f, 0},
		{{120.0f, 70.0f, 90.0f}, 0.7f, 1},
		{{100.0f}, 1.0f, 0},
		{{160.0f, 25.0f}, 0.25f, 1},
		{{150.0f}, -1.0f, -1},
		{{101.0f, 300.0f}, -1.0f, -1},
	};
	SetTick(100);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.distances.front());
		CTriggerProximity *pTrigger = Measuring();
		std::vector<CBaseEntity *> entities;
		for (const float distance : c.distances)
		{
			entities.push_back(Thing(("thing" + std::to_string(entities.size())).c_str()));
			Enter(pTrigger, entities.back(), distance);
		}
		RunTo(Tick() + 1);
		const std::vector<std::pair<float, CBaseEntity *>> sent = TakeDistances();
		if (c.nearest < 0)
		{
			EXPECT_TRUE(sent.empty());
		}
		else
		{
			ASSERT_EQ(sent.size(), 1u);
			EXPECT_NEAR(sent[0].first, c.fraction, 1e-5f);
			EXPECT_EQ(sent[0].second, entities[c.nearest]);
			EXPECT_NEAR(pTrigger->m_NearestEntityDistance.Get(), c.fraction, 1e-5f);
		}
		for (CBaseEntity *pEntity : entities)
		{
			UnlinkToucher(pEntity, pTrigger);
			UTIL_Remove(pEntity);
		}
		UTIL_Remove(pTrigger);
		RunTo(Tick() + 1);
		g_InputEventQueue.Clear();
	}
}

TEST_F(TriggerProximityTest, AnUnchangedShareIsNotSentAgain)
{
	SetTick(100);
	CTriggerProximity *pTrigger = Measuring();
	CBaseEntity *pNear = Thing("near");
	CBaseEntity *pFar = Thing("far");
	Enter(pTrigger, pNear, 40.0f);
	Enter(pTrigger, pFar, 90.0f);
	RunTo(Tick() + 1);
	ASSERT_EQ(TakeDistances().size(), 1u);
	RunTo(Tick() + 5);
	EXPECT_TRUE(TakeDistances().empty()) << "nothing moved";

	// The far one comes nearer than the near one: it is the nearest now.
	pFar->SetAbsOrigin(CENTRE + Vector(0, 30, 0));
	RunTo(Tick() + 1);
	const std::vector<std::pair<float, CBaseEntity *>> sent = TakeDistances();
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_NEAR(sent[0].first, 0.3f, 1e-5f);
	EXPECT_EQ(sent[0].second, pFar);
	RunTo(Tick() + 3);
	EXPECT_TRUE(TakeDistances().empty());
}

// Entities the trigger does not admit are neither counted nor measured.
TEST_F(TriggerProximityTest, OnlyAdmittedEntitiesAreMeasured)
{
	SetTick(100);
	CTriggerProximity *pTrigger = Measuring({{"spawnflags", "8"}});
	CBaseEntity *pPlain = Thing("plain");
	CBaseEntity *pCrate = Thing("crate");
	pCrate->SetMoveType(MOVETYPE_QPHYSICS);
	Enter(pTrigger, pPlain, 10.0f);
	EXPECT_EQ(pTrigger->m_nTouchers, 0);
	Enter(pTrigger, pCrate, 60.0f);
	EXPECT_EQ(pTrigger->m_nTouchers, 1);
	RunTo(Tick() + 1);
	const std::vector<std::pair<float, CBaseEntity *>> sent = TakeDistances();
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_NEAR(sent[0].first, 0.6f, 1e-5f);
	EXPECT_EQ(sent[0].second, pCrate);
}

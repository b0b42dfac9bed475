// Trigger volumes: who a trigger admits by its spawn flags and filter, the
// touch outputs of its touching list, its switches, and how often a
// "trigger_multiple" fires while touched every tick.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/filters/basefilter.h"
#include "dlls/world/triggers/triggermultiple.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// An NPC that likes the player or not, as the test says.
class CTestTriggerNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CTestTriggerNPC, CAI_BaseNPC);
	// The answer ignores its argument and follows m_bAlly, so a test can turn an NPC that has
	// already spawned into an ally.
	bool IsPlayerAlly(CBaseEntity * = nullptr) override { return m_bAlly; }
	bool m_bAlly = false;
};
ENTITY_FACTORY(test_trigger_npc, CTestTriggerNPC);

// Touchers are built from info_landmark entities that get one trait apiece after spawning (an NPC
// flag, a move type or a class name), so a flag test varies a single thing at a time. Outputs are
// read from the pending queue as "target.Input" text, and a test clears g_InputEventQueue between
// steps to see just the new ones.
class TriggerTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		// A fatal failure here ends SetUp and makes gtest skip the test body, so m_pPlayer is not
		// used without a player.
		ASSERT_NE(Player(), nullptr);
		m_pPlayer->AddFlag(FL_PLAYER_CLIENT);
		m_pCar = Thing("car");
	}
	CBaseEntity *Thing(const char *pszName)
	{
		return Spawn<CBaseEntity>("info_landmark", {{"targetname", pszName}});
	}
	CBaseEntity *Npc(const char *pszName)
	{
		CBaseEntity *pEntity = Thing(pszName);
		// The flag alone makes this an NPC to a trigger. The object is still no CAI_BaseNPC, so it
		// passes spawn flag 2 but fails the ally limit of flag 16.
		pEntity->AddFlag(FL_CHARACTER_NPC);
		return pEntity;
	}
	CBaseEntity *PhysicsObject(const char *pszName)
	{
		CBaseEntity *pEntity = Thing(pszName);
		pEntity->SetMoveType(MOVETYPE_QPHYSICS);
		return pEntity;
	}
	CBaseEntity *Pushable(const char *pszName)
	{
		CBaseEntity *pEntity = Thing(pszName);
		// The class is renamed after the spawn, so the entity keeps the behaviour of an
		// info_landmark and counts as pushable by its class name.
		pEntity->SetClassname("func_pushable");
		return pEntity;
	}
	// Sets the handle directly, without the player entering anything; the vehicle limits react to
	// the handle being set or null.
	void SetInVehicle(bool bInVehicle) { m_pPlayer->m_hVehicle = bInVehicle ? m_pCar : nullptr; }

	CTriggerMultiple *Multiple(const char *pszSpawnFlags, Keys extra = {})
	{
		return Spawn<CTriggerMultiple>("trigger_multiple", {{"model", "*1"}, {"spawnflags", pszSpawnFlags}}, extra);
	}
	static int CountEvents(const char *pszEvent)
	{
		const std::vector<std::string> events = PendingEvents();
		// Each element is a std::string, so the comparison with pszEvent is by text and needs the
		// whole "target.Input" name to match.
		return static_cast<int>(std::count(events.begin(), events.end(), pszEvent));
	}

	CBaseEntity *m_pCar = nullptr;
};
} // namespace

// The solidity depends on the parent: under the brush wall the trigger stays SOLIDTYPE_BRUSH,
// under the car, which has no brush model, it becomes SOLIDTYPE_PHYSICS.
TEST_F(TriggerTest, AParentedTriggerIsPhysicsSolidOnlyOnAParentThatIsNoBrush)
{
	CBaseEntity *pWall = Spawn<CBaseEntity>("func_wall", {{"model", "*1"}});
	struct Case
	{
		CBaseEntity *m_pParent;
		int m_nSolid;
	};
	for (const Case &c : {Case{pWall, SOLIDTYPE_BRUSH}, Case{m_pCar, SOLIDTYPE_PHYSICS}})
	{
		// Built step by step so that the parent is already set when DispatchSpawn runs the
		// trigger's spawn code. Parenting after the spawn would test another case.
		auto *pTrigger = static_cast<CBaseTrigger *>(CreateEntityByName("trigger_multiple"));
		pTrigger->KeyValue("model", "*1");
		pTrigger->SetParent(c.m_pParent);
		DispatchSpawn(pTrigger);
		EXPECT_EQ(pTrigger->CollisionProp()->GetSolid(), c.m_nSolid) << c.m_pParent->GetClassname();
	}
}

TEST_F(TriggerTest, SpawnFlagsAdmitByKindThenByAllyAndVehicleLimits)
{
	struct Case
	{
		const char *pszFlags;
		bool bPlayerOnFoot;
		bool bPlayerInVehicle;
		bool bNpc;
		bool bPhysics;
		bool bPushable;
		bool bPlain;
	};
	// The flags are decimal text: 1 admits clients, 2 NPCs, 4 pushables, 8 physics objects and 64
	// everything. The limits 16, 32 and 512 narrow what was let in, so 576 is 64 + 512 and shuts
	// out the player in a vehicle while the other touchers still pass.
	const Case cases[] = {
		{"0", false, false, false, false, false, false},
		{"1", true, true, false, false, false, false},
		{"2", false, false, true, false, false, false},
		{"4", false, false, false, false, true, false},
		{"8", false, false, false, true, false, false},
		{"64", true, true, true, true, true, true},
		{"80", true, true, false, false, false, false},	 // 0x40 | 0x10: only players pass the ally limit
		{"96", false, true, true, true, true, true},	 // 0x40 | 0x20
		{"576", true, false, true, true, true, true},	 // 0x40 | 0x200
		{"32", false, true, false, false, false, false}, // 0x20 implies clients
		{"512", true, false, false, false, false, false}, // 0x200 implies clients
		{"16", false, false, false, false, false, false}, // 0x10 implies NPCs; this one is no NPC class
		{"24", false, false, false, false, false, false}, // 0x10 refuses a physics object 0x8 let in
	};
	CBaseEntity *pNpc = Npc("npc");
	CBaseEntity *pPhysics = PhysicsObject("crate");
	CBaseEntity *pPushable = Pushable("cart");
	CBaseEntity *pPlain = Thing("plain");
	for (const Case &c : cases)
	{
		CTriggerMultiple *pTrigger = Multiple(c.pszFlags);
		// The previous pass left the player in the car, so the handle must be cleared before the
		// on-foot check. The four checks after the vehicle one do not depend on it.
		SetInVehicle(false);
		EXPECT_EQ(pTrigger->PassesTriggerFilters(m_pPlayer), c.bPlayerOnFoot) << c.pszFlags;
		SetInVehicle(true);
		EXPECT_EQ(pTrigger->PassesTriggerFilters(m_pPlayer), c.bPlayerInVehicle) << c.pszFlags;
		EXPECT_EQ(pTrigger->PassesTriggerFilters(pNpc), c.bNpc) << c.pszFlags;
		EXPECT_EQ(pTrigger->PassesTriggerFilters(pPhysics), c.bPhysics) << c.pszFlags;
		EXPECT_EQ(pTrigger->PassesTriggerFilters(pPushable), c.bPushable) << c.pszFlags;
		EXPECT_EQ(pTrigger->PassesTriggerFilters(pPlain), c.bPlain) << c.pszFlags;
	}
}

TEST_F(TriggerTest, TheAllyLimitAdmitsOnlyNPCsThatLikeThePlayer)
{
	// Flag 16 stands alone here: it lets NPCs in by itself, then asks whether the NPC is an ally.
	CTriggerMultiple *pTrigger = Multiple("16");
	CTestTriggerNPC *pStranger = Spawn<CTestTriggerNPC>("test_trigger_npc", {{"targetname", "stranger"}});
	CTestTriggerNPC *pFriend = Spawn<CTestTriggerNPC>("test_trigger_npc", {{"targetname", "friend"}});
	pFriend->m_bAlly = true;
	EXPECT_FALSE(pTrigger->PassesTriggerFilters(pStranger));
	EXPECT_TRUE(pTrigger->PassesTriggerFilters(pFriend));
}

TEST_F(TriggerTest, TheFilterHasTheLastWordAndAFilterNameThatIsNoFilterIsIgnored)
{
	Spawn<CBaseFilter>("filter_activator_name", {{"targetname", "doors_only"}, {"filtername", "door*"}});
	CTriggerMultiple *pFiltered = Multiple("64", {{"filtername", "doors_only"}});
	// Activate comes after the filter has spawned, so that the name "doors_only" can be turned
	// into m_hFilter.
	pFiltered->Activate();
	ASSERT_NE(pFiltered->m_hFilter.Get(), nullptr);
	EXPECT_TRUE(pFiltered->PassesTriggerFilters(Thing("door_1")));
	// This entity stays in the world. The second trigger below names it as its filter, so that
	// name finds an entity of the wrong kind rather than none.
	EXPECT_FALSE(pFiltered->PassesTriggerFilters(Thing("window")));

	CTriggerMultiple *pNotAFilter = Multiple("64", {{"filtername", "window"}});
	pNotAFilter->Activate();
	EXPECT_EQ(pNotAFilter->m_hFilter.Get(), nullptr);
	EXPECT_TRUE(pNotAFilter->PassesTriggerFilters(Thing("window")));
}

TEST_F(TriggerTest, ASavedFilterThatIsNoFilterIsIgnored)
{
	CTriggerMultiple *pTrigger = Multiple("64", {});
	// Sets the handle past the name lookup, the state a restored save could bring.
	// PassesTriggerFilters must therefore check the kind of the held entity itself, and treat a
	// wrong one as no filter.
	pTrigger->m_hFilter = Thing("not_a_filter");
	EXPECT_TRUE(pTrigger->PassesTriggerFilters(Thing("anyone")));
}

TEST_F(TriggerTest, EndTouchAllFiresWhenTheLastAdmittedEntityLeaves)
{
	// An output value reads target, input, parameter, delay and number of firings, where -1 means
	// no limit. The first two fields give the "log.In" text compared below.
	CBaseTrigger *pTrigger = Multiple("64", {{"OnStartTouch", "log,In,,0,-1"},
											  {"OnEndTouch", "log,Out,,0,-1"},
											  {"OnEndTouchAll", "log,Empty,,0,-1"}});
	CBaseEntity *pFirst = Thing("first");
	CBaseEntity *pSecond = Thing("second");
	pTrigger->StartTouch(pFirst);
	pTrigger->StartTouch(pSecond);
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.In", "log.In"}));
	EXPECT_TRUE(pTrigger->IsTouching(pFirst));
	// Without clearing, the next comparison would also see the two "log.In" events.
	g_InputEventQueue.Clear();

	pTrigger->EndTouch(pFirst);
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.Out"})) << "one is still inside";
	g_InputEventQueue.Clear();
	pTrigger->EndTouch(pSecond);
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.Out", "log.Empty"}));
	g_InputEventQueue.Clear();

	pTrigger->EndTouch(pSecond);
	EXPECT_TRUE(PendingEvents().empty()) << "an entity not on the list ends nothing";
}

TEST_F(TriggerTest, AnEntityDeletedInsideDoesNotKeepTheTriggerFull)
{
	CBaseTrigger *pTrigger = Multiple("64", {{"OnEndTouch", "log,Out,,0,-1"}, {"OnEndTouchAll", "log,Empty,,0,-1"}});
	CBaseEntity *pGone = Thing("gone");
	CBaseEntity *pStays = Thing("stays");
	pTrigger->StartTouch(pGone);
	pTrigger->StartTouch(pStays);
	// The entity goes without an EndTouch call and leaves a dead entry on the touching list. That
	// entry must not count when pStays leaves, and the expected list shows that the removal itself
	// queued no "log.Out".
	UTIL_RemoveImmediate(pGone);
	pTrigger->EndTouch(pStays);
	EXPECT_EQ(PendingEvents(), (std::vector<std::string>{"log.Out", "log.Empty"}));
}

TEST_F(TriggerTest, AnEntityTheTriggerRefusesFiresNothing)
{
	// Flag 2 wants an NPC and the plain entity is none, so it never gets onto the touching list
	// and its leaving cannot empty the list.
	CBaseTrigger *pTrigger = Multiple("2", {{"OnStartTouch", "log,In,,0,-1"}, {"OnEndTouch", "log,Out,,0,-1"},
											 {"OnEndTouchAll", "log,Empty,,0,-1"}});
	CBaseEntity *pPlain = Thing("plain");
	pTrigger->StartTouch(pPlain);
	pTrigger->EndTouch(pPlain);
	EXPECT_TRUE(PendingEvents().empty());
}

TEST_F(TriggerTest, ToggleFlipsOnlyTheSolidFlagAndDisableClearsItAgain)
{
	CBaseTrigger *pTrigger = Multiple("64", {{"StartDisabled", "1"}});
	EXPECT_FALSE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	EXPECT_TRUE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_TRUE(pTrigger->IsEffectActive(EF_HIDDEN));
	Fire(pTrigger, "Toggle");
	EXPECT_TRUE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	// Toggle works on the solid flag and leaves m_bDisabled as it was, so the two now disagree.
	// The Disable that follows must still clear the flag although m_bDisabled is already true.
	EXPECT_TRUE(pTrigger->m_bDisabled);
	Fire(pTrigger, "Disable");
	EXPECT_FALSE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	Fire(pTrigger, "Enable");
	EXPECT_TRUE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	EXPECT_FALSE(pTrigger->m_bDisabled);
}

// The intervals fit a tick of 15 ms: a wait of 1 s is 66.7 ticks, so 67. A wait of 0 does not mean
// every tick but 13 ticks, about 0.2 s. The wait of -1 and trigger_once fire a single time,
// whatever wait trigger_once was given.
TEST_F(TriggerTest, TouchedEveryTickAMultipleTriggerFiresOncePerWait)
{
	struct Case
	{
		const char *pszClass;
		const char *pszWait;
		int interval; // ticks between firings; 0: fires once
	};
	const Case cases[] = {{"trigger_multiple", "1", 67},
						  {"trigger_multiple", "0", 13},
						  {"trigger_multiple", "-1", 0},
						  {"trigger_once", "5", 0}};
	for (const Case &c : cases)
	{
		SetTick(100);
		g_InputEventQueue.Clear();
		CTriggerMultiple *pTrigger = Spawn<CTriggerMultiple>(
			c.pszClass, {{"model", "*1"}, {"spawnflags", "64"}, {"wait", c.pszWait}, {"OnTrigger", "log,Hit,,0,-1"}});
		CBaseEntity *pToucher = Thing("toucher");
		std::vector<int> firings;
		int removedAt = 0;
		for (int tick = 100; tick < 300 && !removedAt; ++tick)
		{
			// The thinks due at this tick run before the touch, so a removal is noticed before the
			// trigger would be touched again.
			RunTo(tick);
			if (pTrigger->IsMarkedForDeletion())
			{
				removedAt = tick;
				break;
			}
			pTrigger->Touch(pToucher);
			if (CountEvents("log.Hit") > 0)
				firings.push_back(tick);
			// Emptied on each tick, so a count above 0 means a firing in this very tick.
			g_InputEventQueue.Clear();
		}
		ASSERT_FALSE(firings.empty()) << c.pszClass << " " << c.pszWait;
		EXPECT_EQ(firings.front(), 100);
		if (c.interval == 0)
		{
			EXPECT_EQ(firings.size(), 1u) << c.pszClass << " " << c.pszWait;
			// The removal comes 7 ticks after the firing at 100, the first tick past a tenth of a
			// second.
			EXPECT_EQ(removedAt, 107) << c.pszClass << " " << c.pszWait;
			continue;
		}
		for (size_t i = 1; i < firings.size(); ++i)
			EXPECT_EQ(firings[i] - firings[i - 1], c.interval) << c.pszWait << " firing " << i;
	}
}

// npc_maker and npc_template_maker: the count and the pace of what they make,
// the live limit, makers that never run out, template NPCs kept out of the
// level, and destinations that are all busy.
#include "makertestfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/physics/props/baseprop.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/makers/npcmaker.h"
#include "dlls/world/makers/templatenpcmaker.h"
#include "interfaces/basehandle.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Counts its precaches.
class CPrecacheCountingNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CPrecacheCountingNPC, CAI_BaseNPC);
	void Precache() override
	{
		++s_nPrecaches;
		BaseClass::Precache();
	}
	// One count for all instances, which outlives a single test, so a test sets it to 0 before the
	// call it measures.
	static inline int s_nPrecaches = 0;
};
ENTITY_FACTORY(test_counting_npc, CPrecacheCountingNPC);

// An NPC class that refuses to spawn: it removes itself.
class CSelfRemovingNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CSelfRemovingNPC, CAI_BaseNPC);
	// Removing itself inside Spawn hands the maker an NPC that is already on its way out.
	void Spawn() override { UTIL_Remove(this); }
};
ENTITY_FACTORY(test_self_removing_npc, CSelfRemovingNPC);

// A prop that is a plain solid box, for a maker to clear out of its way.
class CBoxProp : public CBaseProp
{
public:
	CLASS_ALIASES(CBoxProp, CBaseProp);
	void Spawn() override
	{
		// Solid from its origin up, 32 units on a side, so a crate at the maker's origin overlaps
		// the new NPC.
		SetSolid(SOLIDTYPE_BOX);
		SetSize(Vector(-16, -16, 0), Vector(16, 16, 32));
	}
};
ENTITY_FACTORY(test_box_prop, CBoxProp);

// Takes "Spawn" like a maker and notes whether an activator and a caller came with it.
class CSpawnInputWitness : public CLogicalEntity
{
public:
	CLASS_ALIASES(CSpawnInputWitness, CLogicalEntity);
	DATADESC_DECLARE();
	// Notes only whether each pointer was null, for the latest delivery, and never follows it.
	void InputSpawn(inputparams_t &params)
	{
		++m_nTaken;
		m_bHadActivator = params.pActivator != nullptr;
		m_bHadCaller = params.pCaller != nullptr;
	}
	// The count proves the input arrived; the two false flags would look the same without a
	// delivery.
	int m_nTaken = 0;
	bool m_bHadActivator = false;
	bool m_bHadCaller = false;
};
DATADESC_BEGIN(CSpawnInputWitness)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Spawn", InputSpawn),
DATADESC_END(CSpawnInputWitness)
ENTITY_FACTORY(test_spawn_input_witness, CSpawnInputWitness);

// Maker or a level text sets up a maker, RunCounting lets time pass while keeping the maker clear,
// and KillAll brings on the deaths. None of these helpers delivers queued outputs, so Count finds
// them still pending.
class NPCMakerTest : public MakerTest
{
protected:
	// An npc_maker "maker" of generic actors named "child", 64 units above the
	// floor, reporting to "log".
	CNPCMaker *Maker(Keys extra)
	{
		return Spawn<CNPCMaker>("npc_maker",
								{{"targetname", "maker"},
								 {"origin", "0 0 64"},
								 {"NPCType", "generic_actor"},
								 {"NPCTargetname", "child"},
								 {"SpawnFrequency", "1"},
								 {"OnAllSpawned", "log,AllSpawned,,0,-1"},
								 {"OnAllSpawnedDead", "log,AllSpawnedDead,,0,-1"}},
								extra);
	}

	// The tick each new child appeared at, over the ticks run. Each child walks
	// off the maker as soon as it is made (one left standing there blocks it).
	std::vector<int> RunCounting(int ticks)
	{
		std::vector<int> madeAt;
		int known = CountNamed("child");
		for (int end = Tick() + ticks; Tick() < end;)
		{
			// Single ticks give each child its exact tick; two made in one tick would list it
			// twice.
			RunTo(Tick() + 1);
			for (int now = CountNamed("child"); known < now; ++known)
				madeAt.push_back(Tick());
			// Brings the number down after a death, too. Left at 3 while 2 remain, it would hide
			// the next child.
			known = CountNamed("child");
			int place = 0;
			for (CBaseEntity *pChild = Find("child"); pChild; pChild = gEntList.FindEntityByName(pChild, "child"))
				pChild->SetAbsOrigin(Vector(-400.0f + 64.0f * static_cast<float>(place++), 300, 8));
		}
		return madeAt;
	}

	static void KillAll(const char *pszName)
	{
		// Searches from the start each time, because the entity just found has been deleted and
		// cannot be searched on from.
		for (CBaseEntity *pEntity = Find(pszName); pEntity; pEntity = Find(pszName))
		{
			Fire(pEntity, "Kill");
			gEntList.CleanupDeleteList();
		}
	}

	static int Count(const std::vector<std::string> &events, const char *pszEvent)
	{
		return static_cast<int>(std::count(events.begin(), events.end(), pszEvent));
	}
};

TEST_F(NPCMakerTest, ThreeAtOneASecondThenAllSpawnedAndNoMore)
{
	CNPCMaker *pMaker = Maker({{"MaxNPCCount", "3"}});
	// 400 ticks are about six seconds, time for twice as many children, so it is the count that
	// stops the maker.
	const std::vector<int> madeAt = RunCounting(400);
	ASSERT_EQ(madeAt.size(), 3u);
	EXPECT_NEAR(madeAt[1] - madeAt[0], 67, 1);
	EXPECT_NEAR(madeAt[2] - madeAt[1], 67, 1);
	EXPECT_EQ(Count(PendingEvents(), "log.AllSpawned"), 1);
	EXPECT_EQ(pMaker->m_nLiveChildren, 3);

	// Each kill lowers the live count. AllSpawnedDead is sent once, when it reaches zero with none
	// left to make.
	KillAll("child");
	EXPECT_EQ(pMaker->m_nLiveChildren, 0);
	EXPECT_EQ(Count(PendingEvents(), "log.AllSpawnedDead"), 1);
}

TEST_F(NPCMakerTest, AddingChildrenHoldsAtTheEndsOfTheIntRange)
{
	CNPCMaker *pMaker = Maker({{"MaxNPCCount", "2147483647"}});
	// One more than INT_MAX must stay there instead of wrapping to a negative count; the same
	// holds for one less than INT_MIN below.
	Fire(pMaker, "AddMaxChildren", "1");
	EXPECT_EQ(pMaker->m_nMaxNumNPCs, INT_MAX);
	Fire(pMaker, "SetMaxChildren", "-2147483648");
	Fire(pMaker, "AddMaxChildren", "-1");
	EXPECT_EQ(pMaker->m_nMaxNumNPCs, INT_MIN);
}

TEST_F(NPCMakerTest, AMakerWithNothingLeftToMakeMakesNothing)
{
	// Zero, a negative count and the lowest int, from which one more subtraction would overflow.
	for (const char *pszCount : {"0", "-1", "-2147483648"})
	{
		SCOPED_TRACE(pszCount);
		CNPCMaker *pMaker = Maker({{"MaxNPCCount", pszCount}});
		// Asked for directly as well as by its own pace, the maker must refuse.
		Fire(pMaker, "Spawn");
		EXPECT_TRUE(RunCounting(200).empty());
		EXPECT_EQ(Count(PendingEvents(), "log.AllSpawned"), 0);
		EXPECT_EQ(pMaker->m_nMaxNumNPCs, atoi(pszCount)) << "the count is left as it was";
		KillAll("maker");
	}
}

TEST_F(NPCMakerTest, ATemplateMakerStopsPlacingInALineOnceItRunsOut)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"generic_actor\" \"targetname\" \"child\" \"spawnflags\" \"2048\" }\n"
							   "{ \"classname\" \"npc_template_maker\" \"targetname\" \"maker\" \"TemplateName\" "
							   "\"child\" \"MaxNPCCount\" \"2\" \"StartDisabled\" \"1\" \"origin\" \"0 0 64\" "
							   "\"OnAllSpawned\" \"log,AllSpawned,,0,-1\" }\n",
							   true);
	CBaseEntity *pMaker = Find("maker");
	ASSERT_NE(pMaker, nullptr);
	// StartDisabled leaves these inputs as the only source. Two of the four use up the count; the
	// others make nothing and do not send AllSpawned again.
	for (int i = 0; i < 4; ++i)
		Fire(pMaker, "SpawnNPCInLine");
	EXPECT_EQ(CountNamed("child"), 2);
	EXPECT_EQ(Count(PendingEvents(), "log.AllSpawned"), 1);
}

TEST_F(NPCMakerTest, ALiveLimitOfOneWaitsForADeath)
{
	Maker({{"MaxNPCCount", "3"}, {"MaxLiveChildren", "1"}});
	// 300 ticks would be enough for all three; the live limit holds the maker at one until
	// KillAll.
	EXPECT_EQ(RunCounting(300).size(), 1u);
	KillAll("child");
	EXPECT_EQ(RunCounting(100).size(), 1u) << "the next one within a second of the death";
	EXPECT_EQ(Count(PendingEvents(), "log.AllSpawned"), 0);
}

TEST_F(NPCMakerTest, InfiniteChildrenNeverRunOut)
{
	CNPCMaker *pMaker = Maker({{"MaxNPCCount", "1"}, {"spawnflags", "32"}});
	// At about 67 ticks apart, five gaps take 335 ticks and six would take 402, so 400 ticks hold
	// six children.
	EXPECT_EQ(RunCounting(400).size(), 6u);
	EXPECT_EQ(Count(PendingEvents(), "log.AllSpawned"), 0);
	EXPECT_TRUE(pMaker->HasSpawnFlags(kNpcMakerFlagFadeCorpses)) << "infinite makers fade their corpses";
	CBaseEntity *pChild = Find("child");
	ASSERT_NE(pChild, nullptr);
	// The maker hands its fading on to the child it makes.
	EXPECT_TRUE(pChild->HasSpawnFlags(kNpcFlagFadeCorpse));
}

// An NPC removed while it spawns is no child: a maker that counted it would
// wait for a death notice that never comes, its live limit reached for good and
// "OnAllSpawnedDead" never sent, and would say all were made when none was.
TEST_F(NPCMakerTest, AnNPCGoneWhileSpawningIsNotCountedAsMade)
{
	struct Case
	{
		const char *pszName;
		const char *pszLevel;
	};
	const Case cases[] = {
		{"npc_maker of a class that refuses to spawn",
		 "{ \"classname\" \"npc_maker\" \"targetname\" \"maker\" \"NPCType\" \"test_self_removing_npc\" "
		 "\"NPCTargetname\" \"child\" \"MaxNPCCount\" \"1\" \"MaxLiveChildren\" \"1\" "
		 "\"StartDisabled\" \"1\" \"origin\" \"0 0 64\" \"OnAllSpawned\" \"log,AllSpawned,,0,-1\" }\n"},
		{"template maker of a global that died",
		 "{ \"classname\" \"generic_actor\" \"targetname\" \"child\" \"globalname\" \"solo_actor\" "
		 "\"spawnflags\" \"2048\" }\n"
		 "{ \"classname\" \"npc_template_maker\" \"targetname\" \"maker\" \"TemplateName\" \"child\" "
		 "\"MaxNPCCount\" \"1\" \"MaxLiveChildren\" \"1\" \"StartDisabled\" \"1\" \"origin\" \"0 0 64\" "
		 "\"OnAllSpawned\" \"log,AllSpawned,,0,-1\" }\n"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		GlobalEntity_Clear();
		// Set before the level is parsed: the second case's copy carries this global name and is
		// removed while spawning because the global is dead.
		GlobalEntity_Add("solo_actor", "", GLOBAL_DEAD);
		MapEntity_ParseAllEntities(c.pszLevel, true);
		auto *pMaker = static_cast<CBaseNPCMaker *>(Find("maker"));
		ASSERT_NE(pMaker, nullptr);
		g_InputEventQueue.Clear();
		Fire(pMaker, "Spawn");
		// Finishes the removal, so an NPC merely marked is not found by the count below.
		gEntList.CleanupDeleteList();
		EXPECT_EQ(CountNamed("child"), 0);
		EXPECT_EQ(pMaker->m_nLiveChildren, 0);
		EXPECT_EQ(pMaker->m_nMaxNumNPCs, 1) << "nothing was made, so one is still to make";
		EXPECT_EQ(Count(PendingEvents(), "log.AllSpawned"), 0);
		KillAll("maker");
		// Keeps one case's templates out of the next; the dead global is cleared after the loop
		// for the same reason.
		TemplateRegistry_Clear();
	}
	GlobalEntity_Clear();
}

TEST_F(NPCMakerTest, AnNPCStandingOnTheMakerBlocksIt)
{
	Maker({{"MaxNPCCount", "3"}});
	// Plain RunTo moves nobody, so the first child stays on the maker and the other two are not
	// made.
	RunTo(Tick() + 300);
	EXPECT_EQ(CountNamed("child"), 1);
}

// The maker deletes a prop the new NPC stands in at once, in the middle of the
// event's delivery; a prop that sent the event is then gone for the receivers
// after the maker.
TEST_F(NPCMakerTest, APropClearedByAMakerIsNoActivatorOrCallerForTheNextReceivers)
{
	CBaseEntity *pCrate = Spawn<CBoxProp>("test_box_prop", {{"targetname", "crate"}, {"origin", "0 0 64"}});
	Maker({{"MaxNPCCount", "1"}, {"StartDisabled", "1"}});
	// Made after the maker, and named to match maker* as well, so that the event reaches it once
	// the crate is already deleted.
	auto *pWitness = Spawn<CSpawnInputWitness>("test_spawn_input_witness", {{"targetname", "maker_witness"}});
	ASSERT_NE(pCrate, nullptr);
	ASSERT_NE(pWitness, nullptr);
	// The crate is both activator and caller: the delivery has to look them up again for each
	// receiver, or the witness would get a deleted entity.
	g_InputEventQueue.AddEvent("maker*", "Spawn", variant_t(), 0.0f, pCrate, pCrate);
	g_InputEventQueue.ServiceEvents();

	EXPECT_EQ(CountNamed("child"), 1);
	EXPECT_EQ(Find("crate"), nullptr) << "the maker clears the prop out of the new NPC";
	EXPECT_EQ(pWitness->m_nTaken, 1);
	EXPECT_FALSE(pWitness->m_bHadActivator);
	EXPECT_FALSE(pWitness->m_bHadCaller);
}

TEST_F(NPCMakerTest, AStartDisabledMakerWaitsForEnable)
{
	CNPCMaker *pMaker = Maker({{"MaxNPCCount", "2"}, {"StartDisabled", "1"}});
	// 200 ticks are about three seconds, enough for both children had the maker been running.
	EXPECT_TRUE(RunCounting(200).empty());
	Fire(pMaker, "Enable");
	EXPECT_EQ(RunCounting(200).size(), 2u);
}

TEST_F(NPCMakerTest, TemplateNPCsStayOutOfTheLevelAndAreCopiedWithoutTheirTemplateFlag)
{
	// Flag 2048 makes the child a template: parsing stores it in the registry in place of making
	// it.
	MapEntity_ParseAllEntities("{ \"classname\" \"generic_actor\" \"targetname\" \"child\" \"spawnflags\" \"2048\" }\n"
							   "{ \"classname\" \"npc_template_maker\" \"targetname\" \"maker\" \"TemplateName\" "
							   "\"child\" \"MaxNPCCount\" \"2\" \"SpawnFrequency\" \"1\" \"origin\" \"0 0 64\" }\n",
							   true);
	EXPECT_EQ(CountNamed("child"), 0);
	ASSERT_EQ(TemplateRegistry_Count(), 1);
	EXPECT_EQ(RunCounting(200).size(), 2u);
	CBaseEntity *pChild = Find("child");
	ASSERT_NE(pChild, nullptr);
	EXPECT_FALSE(pChild->HasSpawnFlags(kNpcFlagTemplate));
}

TEST_F(NPCMakerTest, ARadiusWithoutItsFlagLeavesATemplateMakersNPCOnTheMaker)
{
	// The text gives a radius but no spawnflags, so the radius must go unused and the origin match
	// exactly.
	MapEntity_ParseAllEntities("{ \"classname\" \"generic_actor\" \"targetname\" \"child\" \"spawnflags\" \"2048\" }\n"
							   "{ \"classname\" \"npc_template_maker\" \"targetname\" \"maker\" \"TemplateName\" "
							   "\"child\" \"MaxNPCCount\" \"1\" \"StartDisabled\" \"1\" \"radius\" \"100\" "
							   "\"origin\" \"40 30 64\" }\n",
							   true);
	CBaseEntity *pMaker = Find("maker");
	ASSERT_NE(pMaker, nullptr);
	Fire(pMaker, "Spawn");
	CBaseEntity *pChild = Find("child");
	ASSERT_NE(pChild, nullptr);
	EXPECT_EQ(pChild->GetAbsOrigin(), Vector(40, 30, 64));
	EXPECT_FALSE(pChild->HasSpawnFlags(kNpcFlagPlacedByMaker));
}

TEST_F(NPCMakerTest, ATemplateMakerPrecachesItsNPCAgainWhenRestored)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"test_counting_npc\" \"targetname\" \"child\" \"spawnflags\" \"2048\" }\n"
							   "{ \"classname\" \"npc_template_maker\" \"targetname\" \"maker\" \"TemplateName\" "
							   "\"child\" \"origin\" \"0 0 64\" }\n",
							   true);
	auto *pMaker = static_cast<CTemplateNPCMaker *>(Find("maker"));
	ASSERT_NE(pMaker, nullptr);
	// Loading may precache more than once; resetting the count makes the next check exact.
	EXPECT_GE(CPrecacheCountingNPC::s_nPrecaches, 1);
	CPrecacheCountingNPC::s_nPrecaches = 0;
	pMaker->Precache();
	EXPECT_EQ(CPrecacheCountingNPC::s_nPrecaches, 1) << "the kept template text still precaches its NPC";
}

TEST_F(NPCMakerTest, ATemplateHoldingAMakerOfItselfIsPrecachedOnce)
{
	// A template keeping its names holds the maker "m", which makes from "m".
	MapEntity_ParseAllEntities("{ \"classname\" \"point_template\" \"targetname\" \"pt\" \"Template01\" \"m\" "
							   "\"spawnflags\" \"2\" }\n"
							   "{ \"classname\" \"npc_template_maker\" \"targetname\" \"m\" \"TemplateName\" \"m\" }\n",
							   true);
	ASSERT_EQ(TemplateRegistry_Count(), 1);
	testsupport::CSpewCapture spew;
	// Precaching user goes through the template m, whose text holds a maker of m again; it has to
	// stop there and not spawn makers without end.
	Spawn<CTemplateNPCMaker>("npc_template_maker", {{"targetname", "user"}, {"TemplateName", "m"}});
	EXPECT_EQ(spew.Text().find("no free slot"), std::string::npos) << "a chain of makers filled the entity list";
}

TEST_F(NPCMakerTest, ATemplateMakerWithoutItsTemplateRemovesItself)
{
	for (const char *pszTemplate : {"", "missing"})
	{
		SCOPED_TRACE(pszTemplate);
		Spawn<CTemplateNPCMaker>("npc_template_maker", {{"targetname", "maker"}, {"TemplateName", pszTemplate}});
		// The maker marks itself while spawning; this completes the removal before the search.
		gEntList.CleanupDeleteList();
		EXPECT_EQ(Find("maker"), nullptr);
	}
}

TEST_F(NPCMakerTest, OnlyBusyDestinationsMakeNothing)
{
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("watcher", false);
	CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	MapEntity_ParseAllEntities("{ \"classname\" \"generic_actor\" \"targetname\" \"child\" \"spawnflags\" \"2048\" }\n"
							   "{ \"classname\" \"info_npc_spawn_destination\" \"targetname\" \"spots\" "
							   "\"origin\" \"200 0 8\" \"ReuseDelay\" \"100\" }\n"
							   "{ \"classname\" \"npc_template_maker\" \"targetname\" \"maker\" \"TemplateName\" "
							   "\"child\" \"MaxNPCCount\" \"3\" \"SpawnFrequency\" \"1\" \"DestinationGroup\" "
							   "\"spots\" \"CriterionVisibility\" \"2\" }\n",
							   true);
	const std::vector<int> madeAt = RunCounting(300);
	ASSERT_EQ(madeAt.size(), 1u) << "the one destination is busy for 100 s after its first use";
	CBaseEntity *pChild = Find("child");
	ASSERT_NE(pChild, nullptr);
	// RunCounting has put it in the first slot, so the destination stands empty and only the reuse
	// delay holds the second child back.
	EXPECT_EQ(pChild->GetAbsOrigin().x, -400.0f) << "moved off its spot";
}
} // namespace

// A damaged save may hold any live count; one beyond what entities could make
// would overflow at the next death and never report the last child dead.
TEST_F(NPCMakerTest, ARestoredLiveCountIsHeldBetweenNoneAndEveryEntitySlot)
{
	struct Case
	{
		int saved;
		int restored;
		bool allDeadAfterADeath;
	};
	// Counts below zero become 0 and INT_MAX becomes NUM_ENT_ENTRIES. A death then takes one off:
	// 1 gives 0 and reports all dead, 3 gives 2 and does not, and 0 gives -1, which reports too.
	const Case cases[] = {
		{INT_MIN, 0, true}, {-1, 0, true}, {1, 1, true}, {3, 3, false}, {INT_MAX, NUM_ENT_ENTRIES, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.saved);
		// With nothing left to make, the live count alone decides whether AllSpawnedDead is sent.
		CNPCMaker *pMaker = Maker({{"MaxNPCCount", "0"}});
		pMaker->m_nLiveChildren = c.saved;
		pMaker->OnRestore();
		EXPECT_EQ(pMaker->m_nLiveChildren, c.restored);
		g_InputEventQueue.Clear();
		pMaker->DeathNotice(nullptr);
		EXPECT_EQ(pMaker->m_nLiveChildren, c.restored - 1);
		EXPECT_EQ(Count(PendingEvents(), "log.AllSpawnedDead"), c.allDeadAfterADeath ? 1 : 0);
		KillAll("maker");
	}
}

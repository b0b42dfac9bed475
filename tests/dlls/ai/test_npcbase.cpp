// The NPC base: the NPC list, spawn equipment, the staggered first thinks,
// save and restore of the state, schedule and condition sets, the damage and
// death outputs, component creation and the inputs every NPC takes.
#include "dlls/entities/entitytestfixture.h"
#include "dlls/entities/scopedsavedata.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_basenpcconvars.h"
#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/takedamageinfo.h"
#include "scopeddeveloper.h"
#include "support/pendinginputevents.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// An NPC that uses weapons and spawns as NPC classes do.
class CBaseTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CBaseTestNPC, CAI_BaseNPC);

	void Spawn() override
	{
		// InitNPC comes last, so the NPC it readies already has its health and can use weapons.
		// The damage tests count down from this 100.
		Precache();
		SetHealth(100);
		AddCapabilities(AI_CAP_USE_WEAPONS);
		InitNPC();
	}
};

// An NPC whose motor factory gives none.
class CMotorlessTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CMotorlessTestNPC, CAI_BaseNPC);
	// The null stops component creation midway: the senses exist by then, the navigator does not.
	CAI_Motor *CreateMotor() override { return nullptr; }
};

// Adds nothing to its base. It exists so that a weapon class name can be registered for the
// additionalequipment key.
class CNPCBaseTestWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CNPCBaseTestWeapon, CBaseCombatWeapon);
};

// Creates NPCs by class name and feeds them keys, inputs and damage directly. Fired outputs are
// not delivered but counted in the queue of pending events, so their targets need not exist.
class NPCBaseTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// The clock stands still unless a test moves it: adding 0.015 enters the next tick, and
		// calls without a step between them share one.
		m_Globals.m_flCurTime = 10.0f;
		m_Globals.m_flIntervalPerTick = 0.015f;
	}

	// Keys are applied between creation and Spawn, because spawn flags and equipment must be known
	// when the NPC spawns. The cast relies on the factory below tying this class name to
	// CBaseTestNPC.
	CBaseTestNPC *MakeNPC(const char *pszName = "npc",
						  std::initializer_list<std::pair<const char *, const char *>> keys = {})
	{
		auto *pNPC = static_cast<CBaseTestNPC *>(Create("test_npcbase_npc", pszName));
		for (const auto &[pszKey, pszValue] : keys)
			pNPC->KeyValue(pszKey, pszValue);
		pNPC->Spawn();
		return pNPC;
	}
	static void Input(CBaseEntity *pEntity, const char *pszInput, const variant_t &value = variant_t())
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
	static variant_t StringValue(const char *pszText)
	{
		variant_t value;
		value.SetString(AllocPooledString(pszText));
		return value;
	}
	// Counts exact "target.Input" entries still waiting. The tests do not run the queue, so the
	// counts add up over a whole test.
	static int CountEvents(const std::string &event)
	{
		const std::vector<std::string> events = PendingInputEvents();
		return static_cast<int>(std::count(events.begin(), events.end(), event));
	}
	void Hurt(CAI_BaseNPC *pNPC, CBaseEntity *pAttacker, float damage)
	{
		pNPC->TakeDamage(CTakeDamageInfo(pAttacker, pAttacker, damage, 0));
	}
	// Saves the NPC and restores the record into a new NPC of its class.
	CBaseTestNPC *SaveAndRestore(CBaseTestNPC *pNPC)
	{
		CScopedSaveData record(65536);
		auto *pCopy = static_cast<CBaseTestNPC *>(Create("test_npcbase_npc", "copy"));
		// Both entities go into the table before the save, and the same table serves the restore.
		record.SetEntityTable({pNPC, pCopy});
		{
			// The inner scope ends the writer before the record is rewound and read from its
			// start.
			CSave save(record.Get());
			EXPECT_TRUE(pNPC->Save(save));
			EXPECT_TRUE(save.WriteSucceeded());
		}
		record.Rewind();
		CRestore restore(record.Get());
		EXPECT_TRUE(pCopy->Restore(restore));
		// Spawn is not called on the copy here, so values such as its 100 health come from the
		// record.
		return pCopy;
	}
};
} // namespace

// These names are what Create and the additionalequipment key look up, so they must match the
// strings used in the tests.
ENTITY_FACTORY(test_npcbase_npc, CBaseTestNPC);
ENTITY_FACTORY(test_npcbase_motorless, CMotorlessTestNPC);
ENTITY_FACTORY(test_npcbase_weapon, CNPCBaseTestWeapon);

TEST_F(NPCBaseTest, TheNPCListKeepsConstructionOrderAndARemovalMovesTheLastIn)
{
	// The list is global, so positions are counted from its size at the start.
	const size_t before = g_NpcList.size();
	CBaseTestNPC *pNPCs[] = {MakeNPC("a"), MakeNPC("b"), MakeNPC("c"), MakeNPC("d")};
	ASSERT_EQ(g_NpcList.size(), before + 4);
	for (size_t i = 0; i < 4; ++i)
		EXPECT_EQ(g_NpcList[before + i], pNPCs[i]);
	UTIL_Remove(pNPCs[1]);
	// UTIL_Remove only marks the NPC; it leaves the list when the delete list is cleaned up.
	gEntList.CleanupDeleteList();
	// With b gone from a, b, c, d, the last entry d fills its slot, giving a, d, c. Code that
	// removes NPCs while walking the list must allow for that.
	const std::vector<CAI_BaseNPC *> expected = {pNPCs[0], pNPCs[3], pNPCs[2]};
	EXPECT_EQ(std::vector<CAI_BaseNPC *>(g_NpcList.begin() + static_cast<long>(before), g_NpcList.end()), expected);
}

TEST_F(NPCBaseTest, AdditionalEquipmentGivesTheNamedWeaponClassAndZeroGivesNone)
{
	const struct
	{
		const char *pszEquipment;
		bool bArmed;
	} cases[] = {{"0", false}, {"", false}, {"test_npcbase_weapon", true}};
	for (const auto &c : cases)
	{
		CBaseTestNPC *pNPC = MakeNPC("guard", {{"additionalequipment", c.pszEquipment}});
		CBaseCombatWeapon *pWeapon = pNPC->FindWeaponByClassname("test_npcbase_weapon");
		EXPECT_EQ(pWeapon != nullptr, c.bArmed) << c.pszEquipment;
		if (pWeapon)
		{
			// The weapon is named after its owner, "guard" plus "_weapon".
			EXPECT_STREQ(STRING(pWeapon->GetEntityName()), "guard_weapon");
		}
	}
}

TEST_F(NPCBaseTest, NPCsReadiedInOneTickSpreadTheirFirstThinksOverTwentyOffsets)
{
	// Placed by a maker, so not dropped to a floor this level has none of.
	std::vector<CBaseTestNPC *> npcs;
	// One more than the twenty offsets, so the last NPC wraps round to the first one's tick.
	for (int i = 0; i < 21; ++i)
		npcs.push_back(MakeNPC("npc", {{"spawnflags", "4"}}));
	m_Globals.m_flCurTime += 0.015f;
	std::set<int> ticks;
	for (CBaseTestNPC *pNPC : npcs)
	{
		pNPC->NPCInitThink();
		ticks.insert(pNPC->GetNextThinkTick(-1));
	}
	// Twenty-one thinks in a set of ticks leave twenty, as exactly two of them coincide.
	EXPECT_EQ(ticks.size(), 20u);
	EXPECT_EQ(npcs[0]->GetNextThinkTick(-1), TimeToTicks(m_Globals.m_flCurTime));
	EXPECT_EQ(npcs[20]->GetNextThinkTick(-1), npcs[0]->GetNextThinkTick(-1));
	// The second offset is 0.15 seconds, ten ticks of 0.015.
	EXPECT_EQ(npcs[1]->GetNextThinkTick(-1), TimeToTicks(m_Globals.m_flCurTime + 0.15f));

	// A later tick starts the table again.
	m_Globals.m_flCurTime += 0.015f;
	CBaseTestNPC *pLate = MakeNPC("late", {{"spawnflags", "4"}});
	pLate->NPCInitThink();
	EXPECT_EQ(pLate->GetNextThinkTick(-1), TimeToTicks(m_Globals.m_flCurTime));
}

TEST_F(NPCBaseTest, ASaveKeepsTheStateTheScheduleAndTheConditionSets)
{
	CBaseTestNPC *pNPC = MakeNPC();
	pNPC->SetNPCState(NPC_STATE_ALERT);
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_ALERT_STAND));
	pNPC->m_ScheduleState.fTaskStatus = TASKSTATUS_RUN_MOVE_AND_TASK;
	pNPC->SetCondition(COND_SEE_ENEMY);
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	// This set works the other way round: bits are normally on, so clearing one is the change to
	// be kept. COND_NEW_ENEMY, still on in the copy, shows that the rest of the set survives too.
	pNPC->m_InverseIgnoreConditions.Clear(COND_PROVOKED);
	pNPC->m_ConditionsPreIgnore.Set(COND_NEW_ENEMY);

	CBaseTestNPC *pCopy = SaveAndRestore(pNPC);
	EXPECT_EQ(pCopy->GetState(), NPC_STATE_ALERT);
	EXPECT_TRUE(pCopy->IsCurSchedule(SCHED_ALERT_STAND, false));
	EXPECT_EQ(pCopy->m_ScheduleState.fTaskStatus, TASKSTATUS_RUN_MOVE_AND_TASK);
	EXPECT_TRUE(pCopy->HasCondition(COND_SEE_ENEMY));
	EXPECT_TRUE(pCopy->HasCondition(COND_LIGHT_DAMAGE));
	// Never set on the original, so a restore that turned on too much would fail here.
	EXPECT_FALSE(pCopy->HasCondition(COND_HEAVY_DAMAGE));
	EXPECT_FALSE(pCopy->m_InverseIgnoreConditions.Has(COND_PROVOKED));
	EXPECT_TRUE(pCopy->m_InverseIgnoreConditions.Has(COND_NEW_ENEMY));
	EXPECT_TRUE(pCopy->m_ConditionsPreIgnore.Has(COND_NEW_ENEMY));
	EXPECT_EQ(pCopy->GetHealth(), 100);
}

TEST_F(NPCBaseTest, AScheduleWhoseTasksChangedSinceTheSaveIsDroppedOnRestore)
{
	CAI_ClassIdSpaces spaces;
	spaces.Init("CBaseTestNPC", &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
				&CAI_BaseNPC::BaseClassIdSpaces());
	// The name needs an id before LoadSchd reads the text that uses it. LAST_SHARED_SCHEDULE is
	// the first local id past the shared schedules, and the NPC is given the global id it maps to.
	spaces.m_ScheduleIds.AddSymbol("SCHED_NPCBASE_TEST_PATROL", LAST_SHARED_SCHEDULE, "schedule", "CBaseTestNPC");
	const int scheduleId = spaces.m_ScheduleIds.LocalToGlobal(LAST_SHARED_SCHEDULE);
	ASSERT_TRUE(AI_ScheduleLibrary().LoadSchd(
		"CBaseTestNPC", "Schedule SCHED_NPCBASE_TEST_PATROL Tasks TASK_WAIT 1 TASK_WAIT_INDEFINITE 0", &spaces));
	CBaseTestNPC *pNPC = MakeNPC();
	ASSERT_TRUE(pNPC->SetScheduleType(scheduleId));
	EXPECT_EQ(SaveAndRestore(pNPC)->GetCurSchedule(), scheduleId) << "the same text keeps the schedule";

	// The steps of SaveAndRestore are written out here, because the schedule text has to change
	// between the save and the restore.
	CScopedSaveData record(65536);
	auto *pCopy = static_cast<CBaseTestNPC *>(Create("test_npcbase_npc", "copy"));
	record.SetEntityTable({pNPC, pCopy});
	{
		CSave save(record.Get());
		ASSERT_TRUE(pNPC->Save(save));
	}
	// The next level's text of the schedule differs.
	pNPC->ResetScheduleState();
	// The NPC has let go of its schedule by now, so the library does not delete one that is still
	// running.
	AI_ScheduleLibrary().DeleteAllSchedules();
	// Only the wait differs, 2 in place of 1. The name and id are the same, so the change must be
	// noticed from the tasks themselves.
	ASSERT_TRUE(AI_ScheduleLibrary().LoadSchd(
		"CBaseTestNPC", "Schedule SCHED_NPCBASE_TEST_PATROL Tasks TASK_WAIT 2 TASK_WAIT_INDEFINITE 0", &spaces));
	record.Rewind();
	CRestore restore(record.Get());
	ASSERT_TRUE(pCopy->Restore(restore));
	EXPECT_EQ(pCopy->GetCurSchedule(), SCHED_NONE);
	// The activity is reset along with the schedule, so the copy does not go on playing what
	// belonged to it.
	EXPECT_EQ(pCopy->GetActivity(), ACT_RESET);
}

TEST_F(NPCBaseTest, AConditionBitWithoutANameIsLeftOutAndTheListGoesOn)
{
	constexpr int UNNAMED_BIT = 200;
	constexpr int NAMED_BIT = 250;
	// The test proves nothing if some other code has named this bit, so that is ruled out first.
	ASSERT_EQ(AI_ConditionIdTable().IdToName(AI_ConditionIdOfBit(UNNAMED_BIT)), nullptr);
	AI_ConditionIdTable().AddSymbol("COND_NPCBASE_TEST_LATE", AI_ConditionIdOfBit(NAMED_BIT));
	CBaseTestNPC *pNPC = MakeNPC();
	pNPC->SetCondition(COND_SEE_ENEMY);
	pNPC->SetCondition(AI_ConditionIdOfBit(UNNAMED_BIT));
	// The named bit 250 lies above the unnamed 200, so finding it in the copy shows that the gap
	// did not end the list early.
	pNPC->SetCondition(AI_ConditionIdOfBit(NAMED_BIT));
	CBaseTestNPC *pCopy = SaveAndRestore(pNPC);
	EXPECT_TRUE(pCopy->HasCondition(COND_SEE_ENEMY));
	EXPECT_FALSE(pCopy->HasCondition(AI_ConditionIdOfBit(UNNAMED_BIT)));
	EXPECT_TRUE(pCopy->HasCondition(AI_ConditionIdOfBit(NAMED_BIT)));
}

TEST_F(NPCBaseTest, HalfHealthFiresOnEveryHitAtOrBelowHalfAndDamagedOncePerTick)
{
	CBaseTestNPC *pNPC = MakeNPC();
	CBaseTestNPC *pAttacker = MakeNPC("attacker");
	// The trailing -1 lets an output fire without limit, so a count that stays low is the NPC's
	// doing and not a used-up output.
	pNPC->KeyValue("OnDamaged", "watcher,Damaged,,0,-1");
	pNPC->KeyValue("OnHalfHealth", "watcher,Half,,0,-1");
	// Health runs 100, 40, 35 and, after the tick step, 30. All three hits end at or below 50 and
	// fire OnHalfHealth, while the first two share a tick and fire OnDamaged once.
	Hurt(pNPC, pAttacker, 60.0f);
	EXPECT_EQ(pNPC->GetHealth(), 40);
	Hurt(pNPC, pAttacker, 5.0f);
	EXPECT_EQ(CountEvents("watcher.Damaged"), 1) << "two hits in one tick";
	EXPECT_EQ(CountEvents("watcher.Half"), 2);
	m_Globals.m_flCurTime += 0.015f;
	Hurt(pNPC, pAttacker, 5.0f);
	EXPECT_EQ(CountEvents("watcher.Damaged"), 2);
	EXPECT_EQ(CountEvents("watcher.Half"), 3);
	EXPECT_TRUE(pNPC->HasCondition(COND_LIGHT_DAMAGE));
	EXPECT_NE(pNPC->GetEnemies()->Find(pAttacker), nullptr) << "the attacker is remembered as an enemy";
}

TEST_F(NPCBaseTest, DeathFiresOnDeathOnceAndCleansUpOnce)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	CBaseTestNPC *pNPC = MakeNPC();
	pNPC->KeyValue("OnDeath", "watcher,Died,,0,-1");
	Hurt(pNPC, pNPC, 500.0f);
	EXPECT_NE(pNPC->m_lifeState, LIFESTATE_LIVING);
	EXPECT_EQ(pNPC->GetIdealState(), NPC_STATE_DEAD);
	// The killing blow has already run the cleanup, so this second call must report itself and
	// fire no further OnDeath.
	pNPC->CleanupOnDeath(nullptr, true);
	EXPECT_EQ(CountEvents("watcher.Died"), 1);
	EXPECT_NE(spew.TextOf(SPEW_MESSAGE).find("Unexpected double-death-cleanup"), std::string::npos);
}

TEST_F(NPCBaseTest, AFrozenNPCIgnoresDeath)
{
	CBaseTestNPC *pNPC = MakeNPC();
	pNPC->KeyValue("OnDeath", "watcher,Died,,0,-1");
	pNPC->m_IdealSchedule = SCHED_NPC_FREEZE;
	// Called directly, so the outcome depends on the freeze schedule alone and not on how damage
	// is counted.
	pNPC->Event_Killed(CTakeDamageInfo(pNPC, pNPC, 500.0f, 0));
	EXPECT_EQ(pNPC->m_lifeState, LIFESTATE_LIVING);
	EXPECT_EQ(CountEvents("watcher.Died"), 0);
}

TEST_F(NPCBaseTest, AFailedComponentCreationRemovesTheNPCWithAnError)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// Creation alone brings the failure out, with no call to Spawn. The entity is still returned,
	// only marked for deletion, which is why its components can be examined below.
	CBaseEntity *pNPC = Create("test_npcbase_motorless");
	ASSERT_NE(pNPC, nullptr);
	EXPECT_TRUE(pNPC->IsMarkedForDeletion());
	EXPECT_NE(spew.TextOf(SPEW_MESSAGE).find("ERROR:"), std::string::npos);
	auto *pBase = static_cast<CAI_BaseNPC *>(pNPC);
	EXPECT_NE(pBase->GetSenses(), nullptr) << "the components made before the failure stay";
	EXPECT_EQ(pBase->GetNavigator(), nullptr);
}

TEST_F(NPCBaseTest, ComponentsAreWiredToTheirOwnerAndToEachOther)
{
	CBaseTestNPC *pNPC = MakeNPC();
	ASSERT_NE(pNPC->GetMotor(), nullptr);
	EXPECT_EQ(pNPC->GetMotor()->GetOuter(), pNPC);
	// The motor shares the NPC's own move probe and has no second one.
	EXPECT_EQ(pNPC->GetMotor()->GetMoveProbe(), pNPC->GetMoveProbe());
	EXPECT_EQ(pNPC->GetNavigator()->GetOuter(), pNPC);
	EXPECT_EQ(pNPC->m_MoveAndShootOverlay.GetOuter(), pNPC);
	// A component's task failure fails its owner's task.
	pNPC->GetNavigator()->TaskFail(FAIL_NO_ROUTE);
	// The failure is reported through the navigator but read from the NPC, as both the fail code
	// and the condition.
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ROUTE);
	EXPECT_TRUE(pNPC->HasCondition(COND_TASK_FAILED));
}

TEST_F(NPCBaseTest, SetHealthHealsOrHurtsToTheValue)
{
	const struct
	{
		const char *pszValue;
		int nStart;
		int nEnd;
	} cases[] = {{"80", 50, 80}, {"30", 50, 30}, {"50", 50, 50}};
	// From 50, the value 80 heals by 30, 30 hurts by 20 and 50 changes nothing. The value arrives
	// as a string and has to be converted to a number.
	for (const auto &c : cases)
	{
		CBaseTestNPC *pNPC = MakeNPC();
		pNPC->SetHealth(c.nStart);
		Input(pNPC, "SetHealth", StringValue(c.pszValue));
		EXPECT_EQ(pNPC->GetHealth(), c.nEnd) << c.pszValue;
	}
}

TEST_F(NPCBaseTest, IgnoreDangerSoundsTakesAPositiveTimeElseTenSeconds)
{
	const struct
	{
		const char *pszValue;
		float flSeconds;
	} cases[] = {{"2.5", 2.5f}, {"", 10.0f}, {"-3", 10.0f}, {"abc", 10.0f}};
	// Text without a number counts as no positive time. With the clock at 10, "2.5" gives 12.5 and
	// the other three give 20.
	for (const auto &c : cases)
	{
		CBaseTestNPC *pNPC = MakeNPC();
		Input(pNPC, "IgnoreDangerSounds", StringValue(c.pszValue));
		EXPECT_FLOAT_EQ(pNPC->m_flIgnoreDangerSoundsUntil, m_Globals.m_flCurTime + c.flSeconds) << c.pszValue;
	}
}

TEST_F(NPCBaseTest, GagInputsSetAndClearTheGagFlag)
{
	CBaseTestNPC *pNPC = MakeNPC();
	Input(pNPC, "GagEnable");
	// The gag is kept as a spawn flag, so an NPC can also start out gagged from its spawnflags
	// key.
	EXPECT_TRUE(pNPC->HasSpawnFlags(kNpcFlagGag));
	Input(pNPC, "GagDisable");
	EXPECT_FALSE(pNPC->HasSpawnFlags(kNpcFlagGag));
}

// The NPC's think distribution and think body over the host's level with a
// player: thinks dealt out over the coming ticks, the per-frame think budget
// measured with a clock of the test's own, efficiency by distance and view,
// waking by radius, the AI held while disabled, the movement step's tick
// rounding and the return of the normal hull once it fits.
#include "../player/featureplayerfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_thinkdistribution.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "ostrum1/convar/convar.h"
#include "support/pendinginputevents.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An NPC whose AI step only counts itself and whose walk records its interval.
class CThinkTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CThinkTestNPC, CAI_BaseNPC);
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetMoveType(MOVETYPE_STEP);
		SetHullType(HULL_HUMAN);
		SetCollisionBounds(AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
		SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
		SetNPCState(NPC_STATE_IDLE);
		SetThink(&CAI_BaseNPC::CallNPCThink);
	}
	void RunAI() override { ++m_nRunAI; }
	bool OverrideMove(float interval) override
	{
		m_Intervals.push_back(interval);
		return true;
	}

	int m_nRunAI = 0;
	std::vector<float> m_Intervals;
};

// The think budget's clock: every reading is a step later than the one before.
double g_flThinkClock = 0.0;
double g_flThinkClockStep = 0.0;
double ThinkFakeClock()
{
	g_flThinkClock += g_flThinkClockStep;
	return g_flThinkClock;
}

using NPCKeys = std::vector<std::pair<std::string, std::string>>;

ConVar &Var(const char *pszName)
{
	auto *pVar = const_cast<ConVar *>(dynamic_cast<const ConVar *>(ConCommandBase::FindCommand(pszName)));
	EXPECT_NE(pVar, nullptr) << pszName;
	return *pVar;
}

class NPCThinkTest : public FeaturePlayerTest
{
protected:
	static constexpr int START_TICK = 1000;

	void SetUp() override
	{
		FeaturePlayerTest::SetUp();
		SetTick(START_TICK);
		m_Globals.m_nFrameCount = 1;
		AI_ResetThinkDistribution();
		g_flThinkClock = 0.0;
		g_flThinkClockStep = 0.0;
		m_pPreviousClock = AI_SetThinkClock(ThinkFakeClock);
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		AI_SetThinkClock(m_pPreviousClock);
		AI_ResetThinkDistribution();
		AI_SetDisabled(false);
		for (const char *pszName : {"ai_rebalance_thinks", "ai_use_frame_think_limits", "sv_strict_notarget"})
			Var(pszName).Revert();
		FeaturePlayerTest::TearDown();
	}

	void SetTick(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = TicksToTime(tick);
	}
	CThinkTestNPC *MakeNPC(const Vector &origin, const NPCKeys &keys = {})
	{
		auto *pNPC = static_cast<CThinkTestNPC *>(CreateEntityByName("test_think_npc"));
		for (const auto &[key, value] : keys)
			pNPC->KeyValue(key.c_str(), value.c_str());
		pNPC->Spawn();
		pNPC->SetAbsOrigin(origin);
		return pNPC;
	}
	// An NPC that took the standard think time in its last think, due at the tick.
	CThinkTestNPC *DueNPC(int tick)
	{
		CThinkTestNPC *pNPC = MakeNPC(Vector(50.0f, 0.0f, 0.0f));
		pNPC->NPCThinkBody();
		EXPECT_TRUE(pNPC->UsedStandardThinkTime());
		pNPC->SetNextThink(TicksToTime(tick));
		return pNPC;
	}
	// Runs a rebalance from the think of an NPC that takes no part in it.
	void Rebalance()
	{
		MakeNPC(Vector(50.0f, 0.0f, 0.0f))->CallNPCThink();
	}

	AI_ThinkClock_t m_pPreviousClock = nullptr;
};
} // namespace

ENTITY_FACTORY(test_think_npc, CThinkTestNPC);

TEST_F(NPCThinkTest, TheRebalanceDealsTheDueNPCsOverTheTicksWithoutMovingAnyEarlier)
{
	struct Case
	{
		int m_nNPCs;
		// How many NPCs each tick from the start tick on gets.
		std::vector<int> m_PerTick;
	};
	const Case cases[] = {
		{7, {1, 2, 2, 2}},
		{6, {0, 1, 1, 1, 1, 1, 1}},
		{8, {1, 2, 2, 2, 1}},
		{14, {2, 3, 3, 3, 3}},
	};
	int tick = START_TICK;
	for (const Case &c : cases)
	{
		// The NPCs of the cases before are due long before this tick.
		tick += 100;
		SetTick(tick);
		AI_ResetThinkDistribution();
		std::vector<CThinkTestNPC *> npcs;
		for (int i = 0; i < c.m_nNPCs; ++i)
			npcs.push_back(DueNPC(tick));
		Rebalance();
		std::map<int, int> perTick;
		for (CThinkTestNPC *pNPC : npcs)
			++perTick[pNPC->GetNextThinkTick() - tick];
		std::vector<int> counts;
		for (int offset = 0; offset < static_cast<int>(c.m_PerTick.size()); ++offset)
			counts.push_back(perTick.count(offset) ? perTick[offset] : 0);
		EXPECT_EQ(counts, c.m_PerTick) << c.m_nNPCs << " NPCs";
	}
}

TEST_F(NPCThinkTest, AnNPCDueLaterKeepsItsTickAndNothingMovesWithoutRebalancing)
{
	CThinkTestNPC *pLater = DueNPC(START_TICK + 3);
	std::vector<CThinkTestNPC *> now;
	for (int i = 0; i < 6; ++i)
		now.push_back(DueNPC(START_TICK));
	Var("ai_rebalance_thinks").SetValue(0);
	Rebalance();
	for (CThinkTestNPC *pNPC : now)
		EXPECT_EQ(pNPC->GetNextThinkTick(), START_TICK);
	Var("ai_rebalance_thinks").Revert();
	Rebalance();
	EXPECT_EQ(pLater->GetNextThinkTick(), START_TICK + 3);
	const auto atStart = std::count_if(now.begin(), now.end(), [](const CThinkTestNPC *pNPC)
									   { return pNPC->GetNextThinkTick() == START_TICK; });
	EXPECT_EQ(atStart, 1) << "the rebalance ran";
}

// An NPC that thought sets its next think ahead; a postponed one thinks at the current tick.
TEST_F(NPCThinkTest, TheFrameBudgetPostponesTheNextNPCsToTheNextFrame)
{
	Var("ai_rebalance_thinks").SetValue(0);
	std::vector<CThinkTestNPC *> npcs;
	for (int i = 0; i < 3; ++i)
		npcs.push_back(MakeNPC(Vector(50.0f, 20.0f * i, 0.0f)));
	const auto thought = [&npcs](int tick)
	{
		std::vector<bool> result;
		for (const CThinkTestNPC *pNPC : npcs)
			result.push_back(pNPC->GetNextThinkTick() > tick);
		return result;
	};
	// A real think two ticks before, in a frame of its own, costs nothing.
	SetTick(START_TICK - 2);
	for (CThinkTestNPC *pNPC : npcs)
		pNPC->CallNPCThink();
	EXPECT_EQ(thought(START_TICK - 2), (std::vector<bool>{true, true, true}));

	// Each think now takes 6 ms of the 10 ms budget.
	g_flThinkClockStep = 0.006;
	++m_Globals.m_nFrameCount;
	SetTick(START_TICK);
	for (CThinkTestNPC *pNPC : npcs)
		pNPC->CallNPCThink();
	EXPECT_EQ(thought(START_TICK), (std::vector<bool>{true, true, false}));
	EXPECT_EQ(npcs[2]->GetFrameBlocked(), m_Globals.m_nFrameCount);
	EXPECT_EQ(npcs[2]->GetNextThinkTick(), START_TICK) << "postponed to the next tick";

	// Postponed again in the same frame, it waits while less than 0.1 s has
	// passed since its last real think, and thinks once it has.
	SetTick(START_TICK + 4);
	npcs[2]->CallNPCThink();
	EXPECT_EQ(npcs[2]->GetNextThinkTick(), START_TICK + 4);
	SetTick(START_TICK + 5);
	npcs[2]->CallNPCThink();
	EXPECT_GT(npcs[2]->GetNextThinkTick(), START_TICK + 5);
	EXPECT_EQ(npcs[2]->GetFrameBlocked(), -1);

	// In the next frame the budget starts afresh.
	++m_Globals.m_nFrameCount;
	SetTick(START_TICK + 10);
	npcs[0]->CallNPCThink();
	EXPECT_GT(npcs[0]->GetNextThinkTick(), START_TICK + 10);

	// Without the frame limits the budget holds no one back.
	Var("ai_use_frame_think_limits").SetValue(0);
	SetTick(START_TICK + 20);
	for (CThinkTestNPC *pNPC : npcs)
		pNPC->CallNPCThink();
	EXPECT_EQ(thought(START_TICK + 20), (std::vector<bool>{true, true, true}));
}

TEST_F(NPCThinkTest, EfficiencyFallsWithDistanceAndBeingOutOfView)
{
	Var("ai_rebalance_thinks").SetValue(0);
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecOrigin;
		NPC_STATE m_State;
		bool m_bOutOfPVS;
		AI_Efficiency_t m_Expected;
	};
	const Case cases[] = {
		{"out of the PVS, 2500 away", Vector(2500.0f, 0.0f, 0.0f), NPC_STATE_IDLE, true, AIE_SUPER_EFFICIENT},
		{"out of the PVS, near", Vector(-200.0f, 0.0f, 0.0f), NPC_STATE_IDLE, true, AIE_VERY_EFFICIENT},
		{"in view, 1000 away", Vector(1000.0f, 0.0f, 0.0f), NPC_STATE_IDLE, false, AIE_EFFICIENT},
		{"behind the player, 2500 away", Vector(-2500.0f, 0.0f, 0.0f), NPC_STATE_IDLE, false, AIE_VERY_EFFICIENT},
		{"right next to the player", Vector(-100.0f, 0.0f, 0.0f), NPC_STATE_IDLE, false, AIE_NORMAL},
		{"in combat, in view", Vector(1000.0f, 0.0f, 0.0f), NPC_STATE_COMBAT, false, AIE_NORMAL},
		{"in combat, out of the PVS", Vector(2500.0f, 0.0f, 0.0f), NPC_STATE_COMBAT, true, AIE_VERY_EFFICIENT},
	};
	for (const Case &c : cases)
	{
		Var("sv_strict_notarget").SetValue(c.m_bOutOfPVS ? 1 : 0);
		if (c.m_bOutOfPVS)
			m_pPlayer->AddFlag(FL_IGNORED_BY_SIGHT);
		else
			m_pPlayer->RemoveFlag(FL_IGNORED_BY_SIGHT);
		CThinkTestNPC *pNPC = MakeNPC(c.m_vecOrigin);
		pNPC->SetNPCState(c.m_State);
		pNPC->CallNPCThink();
		EXPECT_EQ(pNPC->m_nRunAI, 1) << c.m_pszWhat;
		EXPECT_EQ(pNPC->GetEfficiency(), c.m_Expected) << c.m_pszWhat;
		// The next decision follows from the efficiency reached.
		EXPECT_FLOAT_EQ(pNPC->GetNextDecisionTime(), m_Globals.m_flCurTime + AI_DecisionInterval(c.m_Expected))
			<< c.m_pszWhat;
		UTIL_Remove(pNPC);
	}
}

TEST_F(NPCThinkTest, ASleepingNPCWakesOnceWhenThePlayerComesWithinItsWakeRadius)
{
	// Behind the wall, so the player does not see it.
	CThinkTestNPC *pNPC = MakeNPC(Vector(400.0f, 0.0f, 0.0f),
								  {{"sleepstate", "1"}, {"wakeradius", "250"}, {"OnWake", "watcher,Woke,,0,-1"}});
	struct Case
	{
		Vector m_vecPlayer;
		AI_SleepState_t m_State;
		size_t m_nWakes;
	};
	const Case cases[] = {
		{Vector(0.0f, 0.0f, 0.0f), SLEEP_WAIT_FOR_THREAT, 0},
		{Vector(180.0f, 0.0f, 0.0f), SLEEP_AWAKE, 1},
		{Vector(380.0f, 0.0f, 0.0f), SLEEP_AWAKE, 1},
	};
	for (const Case &c : cases)
	{
		m_pPlayer->SetAbsOrigin(c.m_vecPlayer);
		pNPC->CallNPCThink();
		EXPECT_EQ(pNPC->GetSleepState(), c.m_State) << c.m_vecPlayer.x;
		EXPECT_EQ(PendingInputEvents(), std::vector<std::string>(c.m_nWakes, "watcher.Woke")) << c.m_vecPlayer.x;
		SetTick(START_TICK + 10);
	}
	EXPECT_EQ(pNPC->m_nRunAI, 1) << "the first think slept";
}

TEST_F(NPCThinkTest, AnNPCWaitingForInputWakesOnlyByTheWakeInput)
{
	CThinkTestNPC *pNPC = MakeNPC(Vector(30.0f, 0.0f, 0.0f), {{"sleepstate", "3"}, {"wakeradius", "250"}});
	pNPC->CallNPCThink();
	EXPECT_EQ(pNPC->GetSleepState(), SLEEP_WAIT_FOR_INPUT);
	EXPECT_EQ(pNPC->GetEfficiency(), AIE_DORMANT);
	EXPECT_EQ(pNPC->m_nRunAI, 0);
	pNPC->AcceptInput("Wake", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pNPC->GetSleepState(), SLEEP_AWAKE);
	// The think after waking leaves the dormant efficiency, the next decides.
	for (int think = 0; think < 2; ++think)
		pNPC->CallNPCThink();
	EXPECT_EQ(pNPC->m_nRunAI, 1);
}

TEST_F(NPCThinkTest, WhileTheAIIsDisabledTheAIStepDoesNotRunAndThePlayersAreTold)
{
	CThinkTestNPC *pNPC = MakeNPC(Vector(50.0f, 0.0f, 0.0f));
	AI_SetDisabled(true);
	Messages("HudMsg");
	pNPC->CallNPCThink();
	EXPECT_EQ(pNPC->m_nRunAI, 0);
	EXPECT_EQ(Messages("HudMsg").size(), 1u);
	EXPECT_FLOAT_EQ(pNPC->GetTimeLastMovement(), FLT_MAX);
	SetTick(START_TICK + 10);
	pNPC->CallNPCThink();
	EXPECT_TRUE(Messages("HudMsg").empty()) << "told at most every 5 s";
	AI_SetDisabled(false);
	pNPC->CallNPCThink();
	EXPECT_EQ(pNPC->m_nRunAI, 1);
}

TEST_F(NPCThinkTest, TheMovementStepCoversWholeTicksSinceTheLastMovement)
{
	CThinkTestNPC *pNPC = MakeNPC(Vector(50.0f, 0.0f, 0.0f));
	struct Case
	{
		float m_flAdvance;
		float m_flInterval;
	};
	// The first movement covers a think: 0.1 s, 7 ticks after rounding.
	const Case cases[] = {{0.0f, 0.105f}, {0.02f, 0.015f}, {0.1f, 0.105f}, {0.5f, 0.495f}};
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime += c.m_flAdvance;
		pNPC->PerformMovement();
		ASSERT_FALSE(pNPC->m_Intervals.empty());
		EXPECT_NEAR(pNPC->m_Intervals.back(), c.m_flInterval, 1e-5f) << c.m_flAdvance;
		EXPECT_FLOAT_EQ(pNPC->GetTimeLastMovement(), m_Globals.m_flCurTime);
	}
}

TEST_F(NPCThinkTest, TheSmallHullGivesWayToTheNormalOneOnlyWhereItFits)
{
	// 11 units from the wall's face: the small hull (8) fits, the normal one (13) does not.
	CThinkTestNPC *pNPC = MakeNPC(Vector(89.0f, 0.0f, 1.0f));
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_IDLE_STAND));
	ASSERT_TRUE(pNPC->SetHullSizeSmall(true));
	EXPECT_EQ(pNPC->CollisionProp()->OBBMaxs(), AI_HullSmallMaxs(HULL_HUMAN));
	pNPC->TryRestoreNormalHull();
	EXPECT_TRUE(pNPC->IsUsingSmallHull());
	pNPC->SetAbsOrigin(Vector(50.0f, 0.0f, 1.0f));
	pNPC->TryRestoreNormalHull();
	EXPECT_FALSE(pNPC->IsUsingSmallHull());
	EXPECT_EQ(pNPC->CollisionProp()->OBBMaxs(), AI_HullMaxs(HULL_HUMAN));
}

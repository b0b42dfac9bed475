// Math entities, global states and the multisource master: the counter's
// limits and their edge-triggered outputs, remapping and colour blending,
// "env_global" on the shared states, and when a multisource is open.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/util/masters.h"
#include "dlls/world/logic/envglobal.h"
#include "dlls/world/logic/logicauto.h"
#include "dlls/world/logic/mathcounter.h"
#include "dlls/world/logic/mathremap.h"
#include "dlls/world/logic/multisource.h"

#include <gtest/gtest.h>

namespace
{
using Events = std::vector<std::string>;

// Drives math entities, global states and multisources through inputs and key values, then
// compares their stored values and the events they queue. Outputs are wired to a target called
// "log", and PendingEvents lists what waits in the queue, so tests clear it between steps to see
// one step alone. Global states live in a table outside the entities, which the fixture empties
// before and after each test. Entities that do their work in a later tick need RunTo before they
// are checked.
class MathGlobalsTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		// A state left by an earlier test would change what a global of the same name starts with.
		GlobalEntity_Clear();
	}
	void TearDown() override
	{
		GlobalEntity_Clear();
		WorldTest::TearDown();
	}
	CMathCounter *Counter(Keys extra = {})
	{
		return Spawn<CMathCounter>("math_counter",
								   {{"OutValue", "log,Value,,0,-1"},
									{"OnHitMax", "log,Max,,0,-1"},
									{"OnHitMin", "log,Min,,0,-1"}},
								   extra);
	}
	// Goes through the index because states are read by index, not by name.
	static int State(const char *pszGlobal) { return GlobalEntity_GetState(GlobalEntity_GetIndex(pszGlobal)); }
};
} // namespace

TEST_F(MathGlobalsTest, CounterLimitOutputsFireOnceOnReachingALimit)
{
	struct Step
	{
		const char *pszInput;
		const char *pszValue;
		Events fired;
		float value;
	};
	// A limit output fires on arrival and is ready again only after the value has left the limit.
	// From 9, adding 5 gives 14, cut to 10, and fires OnHitMax; adding 1 more stays at 10 without
	// it; going to 9 and back fires it again. The limit's event comes before the value's. Dividing
	// by zero keeps the value, and "SetHitMax" 4 pulls the current 6 down to the new limit.
	const Step steps[] = {
		{"Add", "5", {"log.Max", "log.Value"}, 10.0f},
		{"Add", "1", {"log.Value"}, 10.0f},
		{"Subtract", "1", {"log.Value"}, 9.0f},
		{"Add", "1", {"log.Max", "log.Value"}, 10.0f},
		{"Subtract", "20", {"log.Min", "log.Value"}, 0.0f},
		{"Divide", "0", {"log.Value"}, 0.0f},
		{"SetValueNoFire", "42", {}, 10.0f},
		{"SetValue", "3", {"log.Value"}, 3.0f},
		{"Multiply", "2", {"log.Value"}, 6.0f},
		{"SetHitMax", "4", {"log.Max", "log.Value"}, 4.0f},
	};
	CMathCounter *pCounter = Counter({{"min", "0"}, {"max", "10"}, {"startvalue", "9"}});
	for (const Step &step : steps)
	{
		g_InputEventQueue.Clear();
		Fire(pCounter, step.pszInput, step.pszValue);
		EXPECT_EQ(PendingEvents(), step.fired) << step.pszInput << " " << step.pszValue;
		EXPECT_FLOAT_EQ(pCounter->m_OutValue.Get(), step.value) << step.pszInput << " " << step.pszValue;
	}
}

TEST_F(MathGlobalsTest, CounterWithoutLimitsNeverClampsAndStartsAtTheWholeStartValue)
{
	// Without "min" and "max" there is no clamping. The start value loses its fraction, 2.7
	// becoming 2, so the sum ends at 2 - 100 + 1000 = 902.
	CMathCounter *pCounter = Counter({{"startvalue", "2.7"}});
	EXPECT_FLOAT_EQ(pCounter->m_OutValue.Get(), 2.0f);
	Fire(pCounter, "Subtract", "100");
	Fire(pCounter, "Add", "1000");
	EXPECT_EQ(PendingEvents(), (Events{"log.Value", "log.Value"}));
	EXPECT_FLOAT_EQ(pCounter->m_OutValue.Get(), 902.0f);
	// Swapped limits are put in order first, giving 0 to 10, and only then is 50 cut to 10.
	CMathCounter *pSwapped = Counter({{"min", "10"}, {"max", "0"}, {"startvalue", "50"}});
	EXPECT_FLOAT_EQ(pSwapped->m_flMax, 10.0f);
	EXPECT_FLOAT_EQ(pSwapped->m_OutValue.Get(), 10.0f);
}

TEST_F(MathGlobalsTest, RemapExtrapolatesUnlessFlaggedAndColorBlendClamps)
{
	struct Case
	{
		Keys keys;
		const char *pszIn;
		bool bSent;
		float out;
	};
	// 15 in a range of 0 to 10 goes on to 150, but with spawnflags 1 an input outside the range
	// sends nothing. The input range may run backwards. Equal ends would mean dividing by zero;
	// they act as a range of 0 to 1, so 0.25 gives 25.
	const Case cases[] = {
		{{{"in1", "0"}, {"in2", "10"}, {"out1", "0"}, {"out2", "100"}}, "15", true, 150.0f},
		{{{"in1", "0"}, {"in2", "10"}, {"out1", "0"}, {"out2", "100"}, {"spawnflags", "1"}}, "15", false, 0.0f},
		{{{"in1", "10"}, {"in2", "0"}, {"out1", "0"}, {"out2", "100"}}, "5", true, 50.0f},
		{{{"in1", "5"}, {"in2", "5"}, {"out1", "0"}, {"out2", "100"}}, "0.25", true, 25.0f},
	};
	for (const Case &c : cases)
	{
		g_InputEventQueue.Clear();
		CMathRemap *pRemap = Spawn<CMathRemap>("math_remap", c.keys, {{"OutValue", "log,Out,,0,-1"}});
		Fire(pRemap, "InValue", c.pszIn);
		EXPECT_EQ(PendingEvents().size(), c.bSent ? 1u : 0u) << c.pszIn;
		if (c.bSent)
		{
			EXPECT_FLOAT_EQ(pRemap->m_OutValue.Get(), c.out) << c.pszIn;
		}
	}

	CMathColorBlend *pBlend = Spawn<CMathColorBlend>(
		"math_colorblend", {{"inmin", "0"}, {"inmax", "10"}, {"colormin", "0 0 0 0"}, {"colormax", "200 100 51 255"}});
	// Unlike the remap, the blend holds its input to the range: 15 counts as 10 and gives the full
	// second colour.
	Fire(pBlend, "InValue", "15");
	EXPECT_EQ(pBlend->m_OutValue.Get().r, 200);
	Fire(pBlend, "InValue", "5");
	EXPECT_EQ(pBlend->m_OutValue.Get().r, 100);
	// Fractions are dropped, not rounded: half of 51 is 25.5 and becomes 25, half of 255 becomes
	// 127.
	EXPECT_EQ(pBlend->m_OutValue.Get().b, 25);
	EXPECT_EQ(pBlend->m_OutValue.Get().a, 127);

	// No number, or a range too wide to divide by, blends nothing: the first colour.
	CMathColorBlend *pWide = Spawn<CMathColorBlend>(
		"math_colorblend", {{"inmin", "-3e38"}, {"inmax", "3e38"}, {"colormin", "10 20 30 40"}, {"colormax", "200 100 51 255"}});
	// The width of 6e38 is beyond what a float can hold and becomes infinite, so even an ordinary
	// 0 cannot be blended.
	for (const char *pszIn : {"0", "nan"})
	{
		Fire(pWide, "InValue", pszIn);
		EXPECT_EQ(pWide->m_OutValue.Get().r, 10) << pszIn;
		EXPECT_EQ(pWide->m_OutValue.Get().a, 40) << pszIn;
	}
}

TEST_F(MathGlobalsTest, EnvGlobalSetsCreatesAndLeavesADeadStateAlone)
{
	CEnvGlobal *pGlobal = Spawn<CEnvGlobal>("env_global", {{"globalstate", "power"}});
	Fire(pGlobal, "Toggle");
	EXPECT_EQ(State("power"), GLOBAL_ON);
	Fire(pGlobal, "Toggle");
	EXPECT_EQ(State("power"), GLOBAL_OFF);
	Fire(pGlobal, "TurnOn");
	EXPECT_EQ(State("power"), GLOBAL_ON);
	Fire(pGlobal, "Remove");
	// A removed state stays dead, and a later toggle does not bring it back.
	Fire(pGlobal, "Toggle");
	EXPECT_EQ(State("power"), GLOBAL_DEAD);

	// With spawnflags 1 the spawn alone adds the state, with no input needed.
	Spawn<CEnvGlobal>("env_global", {{"globalstate", "alarm"}, {"initialstate", "1"}, {"spawnflags", "1"}});
	EXPECT_EQ(State("alarm"), GLOBAL_ON);
	// Without a state name the entity has nothing to control and removes itself.
	EXPECT_TRUE(Spawn<CEnvGlobal>("env_global", {})->IsMarkedForDeletion());
}

TEST_F(MathGlobalsTest, LogicAutoWaitsForItsGlobalStateToBeOn)
{
	// The state is already on when logic_auto activates, so the wait is over within the ticks run
	// below.
	Spawn<CEnvGlobal>("env_global", {{"globalstate", "ready"}, {"initialstate", "1"}, {"spawnflags", "1"}});
	CLogicAuto *pAuto = Spawn<CLogicAuto>("logic_auto", {{"globalstate", "ready"}, {"OnMapSpawn", "log,Spawn,,0,-1"}});
	pAuto->Activate();
	RunTo(Tick() + 14);
	EXPECT_EQ(PendingEvents(), Events{"log.Spawn"});
}

TEST_F(MathGlobalsTest, MultisourceOpensWhenEveryMemberHasUsedItAnOddNumberOfTimes)
{
	CMultiSource *pMaster = Spawn<CMultiSource>("multisource", {{"targetname", "gate"}, {"OnTrigger", "log,Open,,0,-1"}});
	// The target is written in capitals to show that members are matched without regard to case.
	CBaseEntity *pLeft = Spawn<CBaseEntity>("info_landmark", {{"target", "GATE"}});
	CBaseEntity *pRight = Spawn<CBaseEntity>("info_landmark", {{"target", "gate"}});
	CBaseEntity *pStranger = Spawn<CBaseEntity>("info_landmark", {});
	EXPECT_FALSE(UTIL_IsMasterTriggered(AllocPooledString("gate"), nullptr)) << "closed before it has its members";
	// Members are gathered in a later tick, not at spawn, so the count is right only after this.
	RunTo(Tick() + 7);
	EXPECT_EQ(pMaster->m_iTotal, 2);

	// Each use flips the caller's own flag, and the master is open while both flags are set. The
	// stranger is no member and changes nothing; the right one closes the master with its second
	// use and opens it with its third.
	const std::pair<CBaseEntity *, bool> uses[] = {{pLeft, false}, {pStranger, false}, {pRight, true},
												  {pRight, false}, {pRight, true}};
	for (const auto &[pUser, bOpen] : uses)
	{
		g_InputEventQueue.Clear();
		pMaster->Use(pUser, pUser, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(UTIL_IsMasterTriggered(AllocPooledString("gate"), nullptr), bOpen);
		// The output fires on opening only; a use that closes the master queues nothing.
		EXPECT_EQ(PendingEvents(), bOpen ? Events{"log.Open"} : Events{});
	}
}

TEST_F(MathGlobalsTest, MultisourceThatNothingTargetsIsOpenWhileItsGlobalIsOn)
{
	CMultiSource *pMaster = Spawn<CMultiSource>("multisource", {{"targetname", "lonely"}, {"globalstate", "lit"}});
	RunTo(Tick() + 7);
	// There are no members to wait for, but the named global does not exist yet, which counts as
	// not on.
	EXPECT_FALSE(pMaster->IsTriggered(nullptr));
	GlobalEntity_Add("lit", "world", GLOBAL_ON);
	// The global is looked up on each question, so the answer changes at once without running a
	// tick.
	EXPECT_TRUE(pMaster->IsTriggered(nullptr));
	EXPECT_FALSE(pMaster->ObjectCaps() & FCAP_CROSSES_LEVELS);
}

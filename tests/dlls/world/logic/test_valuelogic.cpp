// Value logic: branch, compare, case and multicompare, each by the outputs its
// inputs fire.
#include "dlls/world/worldtestfixture.h"
#include "randomstreams.h"

#include "dlls/world/logic/logicbranch.h"
#include "dlls/world/logic/logiccase.h"
#include "dlls/world/logic/logiccompare.h"
#include "dlls/world/logic/logicmulticompare.h"
#include "game_shared/keptrecords.h"

#include <gtest/gtest.h>

namespace
{
using Events = std::vector<std::string>;

// Passes a typed value and a chosen output id, with no activator or caller. The multicompare tells
// its senders apart by that id.
void FireFrom(CBaseEntity *pEntity, const char *pszInput, variant_t value, int outputID)
{
	pEntity->AcceptInput(pszInput, nullptr, nullptr, value, outputID);
}
} // namespace

TEST_F(WorldTest, BranchTestsFireForTheValueAfterTheChange)
{
	CLogicBranch *pBranch =
		Spawn<CLogicBranch>("logic_branch", {{"OnTrue", "log,True,,0,-1"}, {"OnFalse", "log,False,,0,-1"}});
	// The branch starts false, so the toggle gives true and log.True. Toggle and SetValue change
	// the value silently; only the Test forms send an output: Test on false, then SetValueTest to
	// 0.
	Fire(pBranch, "ToggleTest");
	EXPECT_TRUE(pBranch->m_bInValue);
	Fire(pBranch, "Toggle");
	Fire(pBranch, "Test");
	Fire(pBranch, "SetValue", "1");
	Fire(pBranch, "SetValueTest", "0");
	EXPECT_EQ(PendingEvents(), (Events{"log.True", "log.False", "log.False"}));
	EXPECT_TRUE(Spawn<CLogicBranch>("logic_branch", {{"InitialValue", "1"}})->m_bInValue);
}

TEST_F(WorldTest, CompareFiresNotEqualThenTheSideOrEqual)
{
	CLogicCompare *pCompare = Spawn<CLogicCompare>("logic_compare", {{"CompareValue", "3"},
																	  {"OnLessThan", "log,Less,,0,-1"},
																	  {"OnEqualTo", "log,Equal,,0,-1"},
																	  {"OnNotEqualTo", "log,NotEqual,,0,-1"},
																	  {"OnGreaterThan", "log,Greater,,0,-1"}});
	Fire(pCompare, "SetValueCompare", "5");
	EXPECT_EQ(PendingEvents(), (Events{"log.NotEqual", "log.Greater"}));
	EXPECT_FLOAT_EQ(pCompare->m_OnGreaterThan.Get(), 5.0f);
	g_InputEventQueue.Clear();
	Fire(pCompare, "SetValueCompare", "3");
	// SetValue stores 1 without comparing; Compare then sends NotEqual and Less for 1 against 3.
	Fire(pCompare, "SetValue", "1");
	Fire(pCompare, "Compare");
	EXPECT_EQ(PendingEvents(), (Events{"log.Equal", "log.NotEqual", "log.Less"}));
}

TEST_F(WorldTest, CaseMatchesTheFirstEqualTextOrFiresDefault)
{
	// Case02 and Case03 differ only in letter case: RED must stop at Case02, which shows that
	// letter case is ignored and that later matches are not sent.
	CLogicCase *pCase = Spawn<CLogicCase>("logic_case", {{"Case01", "7"},
														  {"Case02", "Red"},
														  {"Case03", "red"},
														  {"OnCase01", "log,Seven,,0,-1"},
														  {"OnCase02", "log,Red,,0,-1"},
														  {"OnCase03", "log,Red3,,0,-1"},
														  {"OnDefault", "log,Default,,0,-1"}});
	// An integer 7 has to match the text 7 of Case01.
	variant_t seven;
	seven.SetInt(7);
	FireFrom(pCase, "InValue", seven, 0);
	Fire(pCase, "InValue", "RED");
	Fire(pCase, "InValue", "blue");
	EXPECT_EQ(PendingEvents(), (Events{"log.Seven", "log.Red", "log.Default"}));
	EXPECT_STREQ(pCase->m_OnDefault.GetValue().String(), "blue");
}

TEST_F(WorldTest, PickRandomChoosesOnlyConnectedCases)
{
	// Case01 has a value but no output and Case02 an output but no value, so the picks go by
	// connections alone.
	CLogicCase *pCase = Spawn<CLogicCase>("logic_case", {{"Case01", "a"}, {"OnCase02", "log,Two,,0,-1"}});
	for (int i = 0; i < 8; ++i)
		Fire(pCase, "PickRandom");
	EXPECT_EQ(PendingEvents(), Events(8, "log.Two"));
	g_InputEventQueue.Clear();
	Fire(Spawn<CLogicCase>("logic_case", {{"Case01", "a"}}), "PickRandom");
	EXPECT_TRUE(PendingEvents().empty());
}

TEST_F(WorldTest, PickRandomDrawsFromThePlatformStream)
{
	CLogicCase *pCase = Spawn<CLogicCase>("logic_case", {{"OnCase01", "log,One,,0,-1"},
														 {"OnCase03", "log,Three,,0,-1"},
														 {"OnCase04", "log,Four,,0,-1"},
														 {"OnCase16", "log,Sixteen,,0,-1"}});
	CSeparateRandomStreams streams(42);
	// The draw is an index into the connected cases in order of number, not a case number: 2
	// stands for OnCase04. One twin draw per pick keeps the two in step.
	const char *const names[] = {"log.One", "log.Three", "log.Four", "log.Sixteen"};
	Events expected;
	for (int i = 0; i < 16; ++i)
	{
		expected.push_back(names[streams.PlatformTwin().RandomInt(0, 3)]);
		Fire(pCase, "PickRandom");
	}
	EXPECT_EQ(PendingEvents(), expected);
}

TEST_F(WorldTest, MulticompareKeepsTheLatestValueOfEachConnection)
{
	struct Step
	{
		int outputID; // 0: "CompareValues"
		int value;
		const char *pszFired;
	};
	// With no entries the comparison counts as equal. Ids 11 and 12 both hold 4, then 11 changes
	// to 5 and differs, until 12 follows to 5. An entry added instead of replaced would leave the
	// old 4 behind.
	const Step steps[] = {{0, 0, "log.Equal"}, {11, 4, nullptr},	  {12, 4, nullptr},
						  {0, 0, "log.Equal"}, {11, 5, nullptr},	  {0, 0, "log.NotEqual"},
						  {12, 5, nullptr},	   {0, 0, "log.Equal"}};
	CLogicCompareInteger *pCompare = Spawn<CLogicCompareInteger>(
		"logic_multicompare", {{"OnEqual", "log,Equal,,0,-1"}, {"OnNotEqual", "log,NotEqual,,0,-1"}});
	for (const Step &step : steps)
	{
		g_InputEventQueue.Clear();
		variant_t value;
		value.SetInt(step.value);
		FireFrom(pCompare, step.outputID ? "InputValue" : "CompareValues", value, step.outputID);
		EXPECT_EQ(PendingEvents(), step.pszFired ? Events{step.pszFired} : Events{}) << step.outputID;
	}
	EXPECT_EQ(pCompare->m_AllIntCompares.size(), 2u);
}

TEST_F(WorldTest, MulticompareAgainstAValueComparesEveryEntryWithIt)
{
	CLogicCompareInteger *pCompare = Spawn<CLogicCompareInteger>(
		"logic_multicompare", {{"IntegerValue", "4"}, {"ShouldComparetoValue", "1"},
							   {"OnEqual", "log,Equal,,0,-1"}, {"OnNotEqual", "log,NotEqual,,0,-1"}});
	// There is no entry yet, so nothing differs from 4.
	Fire(pCompare, "CompareValues");
	variant_t four;
	four.SetString(AllocPooledString("4"));
	FireFrom(pCompare, "InputValue", four, 3);
	Fire(pCompare, "CompareValues");
	variant_t three;
	three.SetInt(3);
	// The text 4 under id 3 was read as a number and matched; 3 under id 9 joins it, and one
	// differing entry is enough for NotEqual.
	FireFrom(pCompare, "InputValue", three, 9);
	Fire(pCompare, "CompareValues");
	EXPECT_EQ(PendingEvents(), (Events{"log.Equal", "log.Equal", "log.NotEqual"}));
}

TEST_F(WorldTest, MulticompareKeepsOnlyTheMostRecentConnectionsAddedWithoutEnd)
{
	// A sender that gets a one-shot connection to the multicompare before each
	// firing: every firing comes under a new output id.
	CBaseEntity *pSender = Spawn<CBaseEntity>("logic_relay", {});
	CLogicCompareInteger *pCompare = Spawn<CLogicCompareInteger>(
		"logic_multicompare", {{"targetname", "compare"}, {"OnEqual", "log,Equal,,0,-1"},
							   {"OnNotEqual", "log,NotEqual,,0,-1"}});
	// Enough rounds to reach the limit several times over, ending off a multiple of it.
	const int sent = static_cast<int>(MAX_KEPT_RECORDS) * 4 + 3;
	for (int i = 0; i < sent; ++i)
	{
		// The 1 at the end lets the connection fire once, so the next round's AddOutput makes a
		// new one with its own id.
		Fire(pSender, "AddOutput", "OnUser1 compare:InputValue:7:0:1");
		Fire(pSender, "FireUser1");
		g_InputEventQueue.ServiceEvents();
		ASSERT_LE(pCompare->m_AllIntCompares.size(), MAX_KEPT_RECORDS) << i;
	}
	ASSERT_FALSE(pCompare->m_AllIntCompares.empty());
	// A copy, so its id stays readable while the inputs below change the list. The front holds the
	// newest entry.
	const MultiCompareEntry_t newest = pCompare->m_AllIntCompares.front();
	EXPECT_EQ(newest.m_iValue, 7);

	// The most recent connection's entry is still the one it updates.
	const size_t kept = pCompare->m_AllIntCompares.size();
	FireFrom(pCompare, "InputValue", IntValue(7), newest.m_iOutputID);
	EXPECT_EQ(pCompare->m_AllIntCompares.size(), kept);
	g_InputEventQueue.Clear();
	Fire(pCompare, "CompareValues");
	// The others still hold 7, so one entry at 8 gives NotEqual, which also shows that older
	// entries are still held.
	FireFrom(pCompare, "InputValue", IntValue(8), newest.m_iOutputID);
	EXPECT_EQ(pCompare->m_AllIntCompares.size(), kept);
	Fire(pCompare, "CompareValues");
	EXPECT_EQ(PendingEvents(), (Events{"log.Equal", "log.NotEqual"}));
}

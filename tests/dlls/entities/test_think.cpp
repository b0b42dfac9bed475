// Think functions and contexts: the tick arithmetic, scheduling, the order in
// which due thinks run, the simulation-list rule and the dispatch's checks.
#include "levelentitytest.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/think/thinklimit.h"
#include "dlls/entities/think/thinktimerecorder.h"
#include "ostrum1/convar/convar.h"
#include "support/convarnamed.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records each think that runs, by name, in a log shared by the test.
class CThinkRecorder : public CPointEntity
{
public:
	CLASS_ALIASES(CThinkRecorder, CPointEntity);

	void DefaultThink() { Record("default"); }
	void ThinkA() { Record("a"); }
	void ThinkB() { Record("b"); }
	void ThinkRemovesSelf()
	{
		Record("remove");
		UTIL_Remove(this);
	}
	void ThinkAddsContext()
	{
		Record("adds");
		SetThink(&CThinkRecorder::ThinkA, g_pFrameState->m_flCurTime, "late");
	}
	void ThinkSlowly()
	{
		Record("slow");
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	void ThinkReschedules()
	{
		Record("again");
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	void ThinkReadsClock() { m_flSeenTime = g_pFrameState->m_flCurTime; }

	void Record(const char *pszWhat) { s_Log.push_back(pszWhat); }

	float m_flSeenTime = 0.0f;
	// Static, so that several recorders share one order of records and the log outlives a removed
	// entity.
	static std::vector<std::string> s_Log;
};
std::vector<std::string> CThinkRecorder::s_Log;
ENTITY_FACTORY(test_think_recorder, CThinkRecorder);

class ThinkTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		CThinkRecorder::s_Log.clear();
		m_pEntity = static_cast<CThinkRecorder *>(Create("test_think_recorder"));
		ASSERT_NE(m_pEntity, nullptr);
	}
	void TearDown() override
	{
		// Console variables outlive the test, so the values that tests change are put back. The
		// time check goes off before the flush below, because the switch takes effect when a new
		// tick is recorded.
		ConVarNamed("think_limit").SetValue("10");
		ConVarNamed("sv_thinktimecheck").SetValue("0");
		{
			// A record at a tick of its own prints what is pending and stops recording.
			testsupport::CSpewCapture pending;
			ThinkTimeRecorder().RecordThink(NEVER_THINK_TICK, nullptr, 0.0f, 0);
		}
		LevelEntityTest::TearDown();
	}

	// Advances the clock one tick and runs the simulation step.
	void NextTick()
	{
		// The clock moves first, so a think scheduled for the current time or one tick later is
		// due in this call.
		SetTick(Tick() + 1);
		Physics_RunThinkFunctions(true);
	}
	bool IsListed(CBaseEntity *pEntity)
	{
		CBaseEntity *list[NUM_ENT_ENTRIES];
		int count = SimThinkManager().GetSimulationList(list, NUM_ENT_ENTRIES);
		return std::find(list, list + count, pEntity) != list + count;
	}
	const std::vector<std::string> &Log() const { return CThinkRecorder::s_Log; }

	CThinkRecorder *m_pEntity = nullptr;
};
} // namespace

TEST(ThinkTickTest, TimesRoundToTheNearestTickFromTheirFloatValue)
{
	// One tick is 0.015 s, so 0.1 s is 6.67 ticks and gives 7, while 0.5 s is 33.3 ticks and gives
	// 33. The half-tick boundary lies between 0.0075f and 0.00751f. -1.0 is no time but the mark
	// for never; rounded like the others it would give -67.
	struct
	{
		float m_flTime;
		int m_nTick;
	} cases[] = {
		{0.0149f, 1}, {0.0074f, 0}, {0.0075f, 0}, {0.00751f, 1}, {0.1f, 7}, {0.5f, 33}, {1.0f, 67}, {0.0f, 0},
		{-1.0f, NEVER_THINK_TICK},
	};
	for (const auto &c : cases)
		EXPECT_EQ(TimeToTicks(c.m_flTime), c.m_nTick) << c.m_flTime;
}

TEST(ThinkTickTest, NeverAndOutOfRangeTimesKeepTheirMeaning)
{
	EXPECT_EQ(TicksToTime(NEVER_THINK_TICK), -1.0f);
	EXPECT_EQ(TicksToTime(0), 0.0f);
	EXPECT_FLOAT_EQ(TicksToTime(67), 1.005f);
	// Converting a NaN or an out-of-range float to int is undefined in C++, so these need answers
	// of their own: NaN means never, and huge values stop at the ends of the int range.
	EXPECT_EQ(TimeToTicks(std::numeric_limits<float>::quiet_NaN()), NEVER_THINK_TICK);
	EXPECT_EQ(TimeToTicks(1e30f), std::numeric_limits<int>::max());
	EXPECT_EQ(TimeToTicks(-1e30f), std::numeric_limits<int>::min());
}

TEST_F(ThinkTest, ScheduledThinksListTheEntityAndNeverUnlistsIt)
{
	EXPECT_TRUE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_FALSE(IsListed(m_pEntity));

	// 0.0 is tick 0: never run, yet the entity counts as thinking.
	m_pEntity->SetNextThink(0.0f);
	EXPECT_EQ(m_pEntity->GetNextThinkTick(), 0);
	EXPECT_FALSE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_TRUE(IsListed(m_pEntity));

	m_pEntity->SetNextThink(-1.0f);
	EXPECT_EQ(m_pEntity->GetNextThink(), -1.0f);
	EXPECT_TRUE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_FALSE(IsListed(m_pEntity));

	// A context still scheduled keeps the entity listed.
	m_pEntity->SetNextThink(1.0f, "ctx");
	m_pEntity->SetNextThink(-1.0f);
	EXPECT_FALSE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_TRUE(IsListed(m_pEntity));
}

TEST_F(ThinkTest, SetThinkSchedulesOnlyContexts)
{
	// Without a context name the time 0.5 is not used: the next tick stays 0 and the flag stays
	// set. A caller has to add SetNextThink, as the tests below do.
	m_pEntity->SetThink(&CThinkRecorder::ThinkA, 0.5f);
	EXPECT_EQ(m_pEntity->GetNextThinkTick(), 0);
	EXPECT_TRUE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));

	m_pEntity->SetThink(&CThinkRecorder::ThinkB, 0.5f, "ctx");
	// 0.5 s is 33.3 ticks, stored as 33, and reads back as 33 * 0.015 = 0.495: times come back
	// rounded to the tick.
	EXPECT_EQ(m_pEntity->GetNextThinkTick("ctx"), 33);
	EXPECT_FLOAT_EQ(m_pEntity->GetNextThink("ctx"), 0.495f);
	EXPECT_EQ(m_pEntity->GetNextThink("unknown"), -1.0f);
	EXPECT_FALSE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
}

TEST_F(ThinkTest, ContextNamesCompareOverThirtyTwoCharacters)
{
	// Both long names begin with the same 32 characters, so the second finds the context of the
	// first, and so does the bare stem. With "other" that makes two contexts in total.
	const std::string stem(32, 'c');
	int first = m_pEntity->AddThinkContext((stem + "first").c_str());
	EXPECT_EQ(m_pEntity->AddThinkContext((stem + "second").c_str()), first);
	EXPECT_EQ(m_pEntity->FindThinkContext(stem.c_str()), first);
	EXPECT_NE(m_pEntity->AddThinkContext("other"), first);
	EXPECT_EQ(m_pEntity->GetThinkContextCount(), 2);
}

TEST_F(ThinkTest, DefaultThinkThenContextsInRegistrationOrder)
{
	// "b" is registered before "a" and due at the same tick, so an order by name would show up in
	// the log. The default think is set last and still runs first.
	float now = g_pFrameState->m_flCurTime;
	m_pEntity->SetThink(&CThinkRecorder::ThinkB, now + 0.015f, "b");
	m_pEntity->SetThink(&CThinkRecorder::ThinkA, now + 0.015f, "a");
	m_pEntity->SetThink(&CThinkRecorder::DefaultThink);
	m_pEntity->SetNextThink(now + 0.015f);

	NextTick();
	EXPECT_EQ(Log(), (std::vector<std::string>{"default", "b", "a"}));
	// None rescheduled itself: each ran once and the entity left the list.
	NextTick();
	EXPECT_EQ(Log().size(), 3u);
	EXPECT_TRUE(m_pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_FALSE(IsListed(m_pEntity));
	// The thinks ran in the first of the two ticks, and the clock has moved on by one since.
	EXPECT_EQ(m_pEntity->GetLastThinkTick(), Tick() - 1);
	EXPECT_EQ(m_pEntity->GetLastThinkTick("a"), Tick() - 1);
}

TEST_F(ThinkTest, AContextAddedDuringThePassRunsInIt)
{
	m_pEntity->SetThink(&CThinkRecorder::ThinkAddsContext);
	// The default think is the one due. The context "late" does not exist until it runs, so the
	// pass must look for due contexts after the default think has returned.
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	NextTick();
	EXPECT_EQ(Log(), (std::vector<std::string>{"adds", "a"}));
}

TEST_F(ThinkTest, AThinkThatReschedulesForNowRunsOncePerTick)
{
	m_pEntity->SetThink(&CThinkRecorder::ThinkReschedules);
	// If a think rescheduled for the current time could run again in the same pass, this one would
	// repeat without end. Three ticks must give three records.
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	NextTick();
	NextTick();
	NextTick();
	EXPECT_EQ(Log().size(), 3u);
}

TEST_F(ThinkTest, ALateThinkRunsWithTheCurrentClock)
{
	m_pEntity->SetThink(&CThinkRecorder::ThinkReadsClock);
	// 0.015 is tick 1. The clock is set to 40 and NextTick runs the thinks at 41, so this one
	// comes 40 ticks late and must see the time of tick 41, not the one it was scheduled for.
	m_pEntity->SetNextThink(0.015f);
	SetTick(40);
	NextTick();
	EXPECT_EQ(m_pEntity->m_flSeenTime, g_pFrameState->m_flCurTime);
	EXPECT_EQ(m_pEntity->GetLastThinkTick(), 41);
}

TEST_F(ThinkTest, AThinkThatRemovesItsEntityEndsTheEntitysPass)
{
	float now = g_pFrameState->m_flCurTime;
	m_pEntity->SetThink(&CThinkRecorder::ThinkRemovesSelf);
	m_pEntity->SetNextThink(now);
	// Due in the same tick as the removal, so the log would show "a" if the pass went on after the
	// entity was removed.
	m_pEntity->SetThink(&CThinkRecorder::ThinkA, now, "a");
	EHANDLE handle(m_pEntity);
	NextTick();
	EXPECT_EQ(Log(), (std::vector<std::string>{"remove"}));
	EXPECT_NE(handle.Get(), nullptr) << "freed only at the next clean-up";
	gEntList.CleanupDeleteList();
	EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(ThinkTest, AnEntitySetToRemoveHidesStopsAndGoesATenthOfASecondLater)
{
	m_pEntity->SetMoveType(MOVETYPE_FLY);
	m_pEntity->SetThink(&CThinkRecorder::ThinkA);
	m_pEntity->SetToRemoveNextThink();
	EXPECT_TRUE(m_pEntity->IsEffectActive(EF_HIDDEN));
	EXPECT_TRUE(m_pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(m_pEntity->GetMoveType(), MOVETYPE_NONE);
	EHANDLE handle(m_pEntity);
	// 0.1 s is 6.67 ticks and rounds to 7. After six ticks (0.09 s) the entity is still there, and
	// the seventh marks it for the clean-up that follows.
	for (int i = 0; i < 6; ++i)
		NextTick();
	gEntList.CleanupDeleteList();
	EXPECT_NE(handle.Get(), nullptr) << "six ticks are less than a tenth of a second";
	NextTick();
	gEntList.CleanupDeleteList();
	EXPECT_EQ(handle.Get(), nullptr);
	EXPECT_TRUE(Log().empty()) << "the earlier think is replaced";
}

TEST_F(ThinkTest, ANullThinkDueStillClearsAndRecordsItsTick)
{
	// No function was set, so there is nothing to call, yet the pass must clear the tick;
	// otherwise the entity would stay due at later ticks.
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	NextTick();
	EXPECT_EQ(m_pEntity->GetNextThinkTick(), NEVER_THINK_TICK);
	EXPECT_EQ(m_pEntity->GetLastThinkTick(), Tick());
}

TEST_F(ThinkTest, AThinkOverTheLimitIsReported)
{
	ConVarNamed("think_limit").SetValue("5");
	m_pEntity->SetThink(&CThinkRecorder::ThinkSlowly);
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	std::string text;
	{
		testsupport::CSpewCapture capture;
		NextTick();
		text = capture.Text();
	}
	// The type name comes from typeid because its spelling differs between compilers. The measured
	// time varies, so the text is checked just before and after it.
	std::string expected = std::string("test_think_recorder(") + typeid(CBaseEntity *).name() + ") thinking for ";
	EXPECT_NE(text.find(expected), std::string::npos) << text;
	EXPECT_NE(text.find(" ms!!!\n"), std::string::npos) << text;

	// A limit of 0 switches the check off.
	ConVarNamed("think_limit").SetValue("0");
	// The think function is still set after it ran and only its tick was cleared, so scheduling
	// again is enough.
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	testsupport::CSpewCapture quiet;
	NextTick();
	EXPECT_EQ(quiet.Text(), "");
	EXPECT_EQ(Log(), (std::vector<std::string>{"slow", "slow"}));
}

TEST_F(ThinkTest, ALevelActivatedOutsideDeveloperModeStopsTimingThinks)
{
	ConVarNamed("think_limit").SetValue("7");
	ApplyActivationThinkLimit(2);
	EXPECT_EQ(ConVarNamed("think_limit").GetFloat(), 7.0f);
	ApplyActivationThinkLimit(0);
	EXPECT_EQ(ConVarNamed("think_limit").GetFloat(), 0.0f);
}

TEST_F(ThinkTest, ADormantThinkerIsWarnedAboutAndStillThinks)
{
	m_pEntity->SetName(AllocPooledString("sleeper"));
	m_pEntity->AddEFlags(ENTFLAG_DORMANT);
	m_pEntity->SetThink(&CThinkRecorder::ThinkA);
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	testsupport::CSpewCapture capture;
	NextTick();
	EXPECT_EQ(capture.Text(), "Dormant entity test_think_recorder (sleeper) is thinking!!\n");
	EXPECT_EQ(Log(), (std::vector<std::string>{"a"}));
}

TEST_F(ThinkTest, TheThinkTimeReportOfATickPrintsAtTheNextTicksFirstThink)
{
	ConVarNamed("sv_thinktimecheck").SetValue("1");
	// A tick no other test reached: the switch takes effect at a new tick.
	SetTick(50);
	m_pEntity->SetThink(&CThinkRecorder::ThinkReschedules);
	m_pEntity->SetNextThink(g_pFrameState->m_flCurTime);
	CThinkRecorder *pOther = static_cast<CThinkRecorder *>(Create("test_think_recorder"));
	pOther->SetThink(&CThinkRecorder::ThinkReschedules);
	pOther->SetNextThink(g_pFrameState->m_flCurTime);

	// Ticks 51 to 53 run. The report printed at 52 is headed with frame 52 but carries the time of
	// tick 51, 51 * 0.015 = 0.765; the one printed at 53 carries 52 * 0.015 = 0.780. The capture
	// starts after tick 51, so it holds these two reports.
	NextTick();
	testsupport::CSpewCapture capture;
	NextTick();
	NextTick();
	std::string text = capture.Text();
	EXPECT_NE(text.find("-----------------\nThink report frame 52\nthinktime 0.765000, 2 entities\n"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("Think report frame 53\nthinktime 0.780000, 2 entities\n"), std::string::npos) << text;
	// Last and next are both 52 because the think at 52 rescheduled itself for the current time.
	EXPECT_NE(text.find(" :            test_think_recorder (last    52/next    52)\n"), std::string::npos) << text;
}

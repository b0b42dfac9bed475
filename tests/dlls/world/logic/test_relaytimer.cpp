// Relays and timers: the relay's refusal while its outputs are in flight, fast
// retrigger and "CancelPending"; the timer's interval, oscillation, switches
// and random intervals.
#include "dlls/world/worldtestfixture.h"
#include "randomstreams.h"

#include "dlls/world/logic/logicrelay.h"
#include "dlls/world/logic/logictimer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The tests drive a relay or a timer through Fire and read its outputs from the event queue. RunTo
// alone leaves those outputs queued, so they can be counted; RunEventsTo also delivers them.
class RelayTimerTest : public WorldTest
{
protected:
	// Runs ticks up to the time, delivering due events after each tick's thinks.
	void RunEventsTo(float time)
	{
		// The slack keeps float rounding from adding a tick when the target is itself a tick's
		// time. A time already reached runs nothing.
		while (TicksToTime(Tick()) < time - 0.0001f)
		{
			RunTo(Tick() + 1);
			g_InputEventQueue.ServiceEvents();
		}
	}
	static int CountEvents(const char *pszEvent)
	{
		const std::vector<std::string> events = PendingEvents();
		return static_cast<int>(std::count(events.begin(), events.end(), pszEvent));
	}
};
} // namespace

TEST_F(RelayTimerTest, RelayRefusesATriggerUntilItsLongestDelayHasPassed)
{
	struct Case
	{
		const char *pszSpawnFlags;
		int acceptedAfterOneSecond;
	};
	// With flags 0 the trigger at one second is refused, leaving one hit queued; with 2 it is
	// taken, leaving two.
	for (const Case &c : {Case{"0", 1}, Case{"2", 2}})
	{
		SetTick(1);
		g_InputEventQueue.Clear();
		CLogicRelay *pRelay =
			Spawn<CLogicRelay>("logic_relay", {{"spawnflags", c.pszSpawnFlags}, {"OnTrigger", "log,Hit,,5,-1"}});
		Fire(pRelay, "Trigger");
		RunEventsTo(TicksToTime(1) + 1.0f);
		Fire(pRelay, "Trigger");
		EXPECT_EQ(CountEvents("log.Hit"), c.acceptedAfterOneSecond) << "flags " << c.pszSpawnFlags;
		RunEventsTo(TicksToTime(1) + 5.1f);
		// The first hit, due at 5 s, has gone out by 5.1 s. With flags 2 the hit queued at 1 s is
		// still due at 6 s, so pending is 1 there and 0 with flags 0.
		const int pending = CountEvents("log.Hit");
		Fire(pRelay, "Trigger");
		EXPECT_EQ(CountEvents("log.Hit"), pending + 1) << "flags " << c.pszSpawnFlags;
	}
}

TEST_F(RelayTimerTest, RelayWithoutDelaysTakesTheNextTriggerOnTheNextFrame)
{
	CLogicRelay *pRelay = Spawn<CLogicRelay>("logic_relay", {{"OnTrigger", "log,Hit,,0,-1"}});
	Fire(pRelay, "Trigger");
	Fire(pRelay, "Trigger");
	EXPECT_EQ(CountEvents("log.Hit"), 1);
	// One tick with delivery sends the first hit and ends the wait, so the next trigger is taken.
	RunEventsTo(TicksToTime(Tick() + 1));
	Fire(pRelay, "Trigger");
	EXPECT_TRUE(pRelay->m_bWaitForRefire);
	EXPECT_EQ(CountEvents("log.Hit"), 1) << "the first one was delivered, the second queued";
}

TEST_F(RelayTimerTest, CancelPendingDropsTheOutputsAndTakesTheNextTriggerAtOnce)
{
	CLogicRelay *pRelay = Spawn<CLogicRelay>("logic_relay", {{"OnTrigger", "log,Hit,,5,-1"}});
	Fire(pRelay, "Trigger");
	Fire(pRelay, "CancelPending");
	EXPECT_TRUE(PendingEvents().empty());
	// Still the same tick as the first trigger: only the cancel can have ended the wait.
	Fire(pRelay, "Trigger");
	EXPECT_EQ(CountEvents("log.Hit"), 1);
}

TEST_F(RelayTimerTest, RelayDisabledOrSpentTakesNoTrigger)
{
	CLogicRelay *pDisabled = Spawn<CLogicRelay>("logic_relay", {{"StartDisabled", "1"}, {"OnTrigger", "log,Hit,,0,-1"}});
	Fire(pDisabled, "Trigger");
	EXPECT_TRUE(PendingEvents().empty());
	Fire(pDisabled, "Toggle");
	Fire(pDisabled, "Trigger");
	EXPECT_EQ(CountEvents("log.Hit"), 1);

	CLogicRelay *pOnce = Spawn<CLogicRelay>("logic_relay", {{"spawnflags", "1"}, {"OnTrigger", "log,Once,,0,-1"}});
	Fire(pOnce, "Trigger");
	EXPECT_TRUE(pOnce->IsMarkedForDeletion());
}

TEST_F(RelayTimerTest, TimerFiresEveryIntervalAndTheOscillatorAlternates)
{
	CTimerEntity *pFast = Spawn<CTimerEntity>("logic_timer", {{"RefireTime", "0"}, {"OnTimer", "log,Tick,,0,-1"}});
	EXPECT_FLOAT_EQ(pFast->m_flRefireTime, 0.01f);
	CTimerEntity *pSwing = Spawn<CTimerEntity>(
		"logic_timer", {{"spawnflags", "1"}, {"RefireTime", "0.03"}, {"OnTimerLow", "log,Low,,0,-1"},
						{"OnTimerHigh", "log,High,,0,-1"}, {"OnTimer", "log,Plain,,0,-1"}});
	// At 0.01 s the fast timer fires each tick. The 0.03 s one fires every second tick, three
	// times in six, and sends Low or High in place of OnTimer.
	RunTo(Tick() + 6);
	EXPECT_EQ(CountEvents("log.Tick"), 6);
	std::vector<std::string> swings;
	for (const std::string &event : PendingEvents())
	{
		if (event != "log.Tick")
			swings.push_back(event);
	}
	EXPECT_EQ(swings, (std::vector<std::string>{"log.Low", "log.High", "log.Low"}));
	(void)pSwing;
}

TEST_F(RelayTimerTest, TimerSwitchesAndRefireTime)
{
	CTimerEntity *pTimer = Spawn<CTimerEntity>("logic_timer", {{"RefireTime", "1"}, {"OnTimer", "log,Tick,,0,-1"}});
	Fire(pTimer, "Disable");
	Fire(pTimer, "FireTimer");
	RunTo(Tick() + 100);
	EXPECT_TRUE(PendingEvents().empty()) << "a disabled timer neither thinks nor fires";
	Fire(pTimer, "Toggle");
	Fire(pTimer, "FireTimer");
	EXPECT_EQ(CountEvents("log.Tick"), 1);
	Fire(pTimer, "RefireTime", "0.005");
	EXPECT_FLOAT_EQ(pTimer->m_flRefireTime, 0.01f);
	const int nextTick = pTimer->GetNextThinkTick();
	// With the clock a tick further on, arming anew would move the think tick and show up below.
	SetTick(Tick() + 1);
	Fire(pTimer, "RefireTime", "0.01");
	EXPECT_EQ(pTimer->GetNextThinkTick(), nextTick) << "the same interval does not re-arm";
}

TEST_F(RelayTimerTest, ARandomIntervalIsDrawnFromThePlatformStreamEachTimeTheTimerArms)
{
	// Made before the timer, because spawning already arms it and takes the first draw.
	CSeparateRandomStreams streams(7);
	CTimerEntity *pTimer = Spawn<CTimerEntity>(
		"logic_timer", {{"UseRandomTime", "1"}, {"LowerRandomBound", "0.5"}, {"UpperRandomBound", "2"}});
	for (int i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		// One twin draw for each arming keeps both in step: the first matches the spawn, the other
		// three a FireTimer each.
		const float interval = streams.PlatformTwin().RandomFloat(0.5f, 2.0f);
		if (i > 0)
			Fire(pTimer, "FireTimer");
		EXPECT_FLOAT_EQ(pTimer->m_flRefireTime, interval);
	}
}

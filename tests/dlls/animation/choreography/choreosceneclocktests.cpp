/*
 * Drives scenes read from short texts through their clock and checks which callbacks come out, in
 * which order and at which time. A recorder passed as the scene's callback turns each start, run
 * and end into a string. Tests call ResetPlayback first, sometimes place the clock with SetTime,
 * then step it with AdvanceTo and empty the recorder after a step. The later tests also cover
 * pauses, speech latency and the time limits of a whole scene.
 */
#include "choreotestscenes.h"

#include "dlls/animation/choreography/clock/choreoeventcallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using choreotest::ReadScene;

// Writes each callback as "start name@time", "run name", "end name".
class CClockRecorder : public IChoreoEventCallback
{
public:
	void OnEventStart(float t, ChoreoScene *, CChoreoEvent *pEvent) override
	{
		// Cutting to four characters keeps two decimals for times from 0 up to 10, so 0.1 is
		// recorded as "0.10".
		m_Calls.push_back(std::string("start ") + pEvent->GetName() + "@" + std::to_string(t).substr(0, 4));
	}
	void OnEventEnd(float, ChoreoScene *, CChoreoEvent *pEvent) override
	{
		m_Calls.push_back(std::string("end ") + pEvent->GetName());
	}
	void OnEventProcess(float, ChoreoScene *, CChoreoEvent *pEvent) override
	{
		m_Calls.push_back(std::string("run ") + pEvent->GetName());
	}
	// Gives one answer for whatever event is asked about, so a test decides by m_bComplete whether
	// a pause may end.
	bool IsEventComplete(float, ChoreoScene *, CChoreoEvent *) override { return m_bComplete; }

	// Swapping leaves m_Calls empty, so the next Take returns only what was reported since this
	// one.
	std::vector<std::string> Take()
	{
		std::vector<std::string> calls;
		calls.swap(m_Calls);
		return calls;
	}

	bool m_bComplete = false;

private:
	std::vector<std::string> m_Calls;
};

using Calls = std::vector<std::string>;

TEST(ChoreoSceneClock, AnEventStartsOnceTheSmallerTimeIsInside)
{
	CClockRecorder recorder;
	auto pScene = ReadScene("event generic \"e\" { time 0.05 1.0 }", &recorder);
	pScene->ResetPlayback(true, 0.0f, 1.0f);
	// The step runs from 0.0 to 0.1, and its smaller time 0.0 lies before 0.05, so nothing starts
	// although 0.1 is already inside.
	pScene->AdvanceTo(0.1f);
	EXPECT_EQ(recorder.Take(), Calls{});
	// Now the smaller time is 0.1, which is inside, and this is also the time handed to the
	// callback.
	pScene->AdvanceTo(0.2f);
	EXPECT_EQ(recorder.Take(), Calls{"start e@0.10"});
	pScene->AdvanceTo(0.5f);
	EXPECT_EQ(recorder.Take(), Calls{"run e"});
	// The step begins at 0.5, still inside the event, so it runs once more; the end comes only
	// with the next step, which begins at 1.5.
	pScene->AdvanceTo(1.5f);
	EXPECT_EQ(recorder.Take(), Calls{"run e"});
	EXPECT_FALSE(pScene->IsFinished()) << "an event still runs";
	pScene->AdvanceTo(1.6f);
	EXPECT_EQ(recorder.Take(), Calls{"end e"});
	EXPECT_TRUE(pScene->IsFinished());
}

struct InstantCase
{
	float from;
	float to;
};

// An end of -1 makes the event a single moment at 0.05. It fires when a step crosses that moment,
// whether the clock goes from 0.0 to 0.1 or back.
TEST(ChoreoSceneClock, InstantaneousEventsStartInEitherDirection)
{
	const InstantCase cases[] = {{0.0f, 0.1f}, {0.1f, 0.0f}};
	for (const InstantCase &c : cases)
	{
		CClockRecorder recorder;
		auto pScene = ReadScene("event firetrigger \"fire\" { time 0.05 -1 }", &recorder);
		pScene->ResetPlayback(true, 0.0f, 1.0f);
		pScene->SetTime(c.from);
		pScene->AdvanceTo(c.to);
		const Calls calls = recorder.Take();
		// ASSERT rather than EXPECT, because calls[0] below needs an element.
		ASSERT_EQ(calls.size(), 1u) << c.from << " -> " << c.to;
		EXPECT_EQ(calls[0].substr(0, 10), "start fire");
	}
}

struct LatencyCase
{
	const char *pszScene;
	float stepTo;
	bool bStarted;
};

// With a latency of 0.2, speech written at 1.0 is due at 0.8, so the step from 0.8 to 0.9 starts
// it. A section at 0.9 lies between the early start and the written one and keeps the speech back.
TEST(ChoreoSceneClock, SpeechStartsEarlyUnlessASectionHoldsIt)
{
	const char *const pszSpeech = "actor \"a\" { channel \"c\" { event speak \"line\" { time 1.0 2.0 } } }\n";
	const std::string withSection = std::string(pszSpeech) + "event section \"hold\" { time 0.9 -1 }\n";
	const std::string earlySection = std::string(pszSpeech) + "event section \"hold\" { time 0.85 -1 }\n";
	const LatencyCase cases[] = {
		{pszSpeech, 0.9f, true},
		{withSection.c_str(), 0.9f, false},
	};
	for (const LatencyCase &c : cases)
	{
		CClockRecorder recorder;
		auto pScene = ReadScene(c.pszScene, &recorder);
		pScene->SetSpeechLatency(0.2f);
		pScene->ResetPlayback(true, 0.0f, 2.0f);
		pScene->SetTime(0.7f);
		pScene->AdvanceTo(0.8f);
		// Drops the calls of the step up to 0.8, so that only the step to stepTo is judged.
		recorder.Take();
		pScene->AdvanceTo(c.stepTo);
		const Calls calls = recorder.Take();
		bool bStarted = false;
		for (const std::string &call : calls)
			bStarted = bStarted || call.rfind("start line", 0) == 0;
		EXPECT_EQ(bStarted, c.bStarted) << c.pszScene;
	}

	CClockRecorder recorder;
	auto pScene = ReadScene(earlySection.c_str(), &recorder);
	pScene->SetSpeechLatency(0.2f);
	pScene->ResetPlayback(true, 0.0f, 2.0f);
	pScene->SetTime(0.8f);
	pScene->AdvanceTo(0.9f);
	// The section at 0.85 falls within the step, and the speech due at 0.8 is withheld with no
	// call of its own.
	EXPECT_EQ(recorder.Take(), Calls{"start hold@0.80"});
	// Resuming starts the held speech without another AdvanceTo, at the current clock time of
	// 0.90.
	pScene->ResumeAfterPause();
	EXPECT_EQ(recorder.Take(), Calls{"start line@0.90"});
}

TEST(ChoreoSceneClock, NestedScenesNeverStartSubscenes)
{
	CClockRecorder recorder;
	auto pScene = ReadScene("event subscene \"inner\" { time 0 1 }\nevent generic \"g\" { time 0 1 }", &recorder);
	pScene->SetNestedScene(true);
	pScene->ResetPlayback(true, 0.0f, 1.0f);
	pScene->AdvanceTo(0.1f);
	EXPECT_EQ(recorder.Take(), Calls{"start g@0.00"});
	// The skipped subscene was not used up: once the scene is no longer nested, the next step
	// starts it at 0.10, although its own time began at 0.
	pScene->SetNestedScene(false);
	pScene->AdvanceTo(0.2f);
	EXPECT_EQ(recorder.Take(), (Calls{"start inner@0.10", "run g"}));
}

// With equal start times the later channel goes first, and within a channel the greater name does:
// "long" before "alpha", then "zeta" before "beta". File order alone would not give this, since
// "long" is written after "alpha".
TEST(ChoreoSceneClock, TiesGoByChannelThenName)
{
	CClockRecorder recorder;
	auto pScene = ReadScene(R"(
actor "a"
{
  channel "one"
  {
    event generic "zeta" { time 0 1 }
    event generic "beta" { time 0 1 }
  }
  channel "two"
  {
    event generic "alpha" { time 0 1 }
    event generic "long" { time 0 2 }
  }
}
)",
							&recorder);
	pScene->ResetPlayback(true, 0.0f, 2.0f);
	pScene->AdvanceTo(0.1f);
	EXPECT_EQ(recorder.Take(), (Calls{"start long@0.00", "start alpha@0.00", "start zeta@0.00", "start beta@0.00"}));
}

// The step starts an event marked resumecondition, and from then on ArePausesComplete depends on
// what the callback's IsEventComplete answers.
TEST(ChoreoSceneClock, PausesWaitForTheirConditions)
{
	CClockRecorder recorder;
	auto pScene = ReadScene("event generic \"wait\" { time 0 1 resumecondition }", &recorder);
	pScene->ResetPlayback(true, 0.0f, 1.0f);
	pScene->AdvanceTo(0.1f);
	EXPECT_FALSE(pScene->ArePausesComplete());
	recorder.m_bComplete = true;
	EXPECT_TRUE(pScene->ArePausesComplete());
	pScene->ResumeAfterPause();
	EXPECT_TRUE(pScene->ArePausesComplete());
}

TEST(ChoreoSceneClock, TimesOfTheWholeScene)
{
	auto pScene = ReadScene(
		"actor \"a\" { channel \"c\" { event speak \"s\" { time 0.1 2 } event generic \"g\" { time 1 -1 } } }");
	pScene->SetSpeechLatency(0.3f);
	// Latency leaves the stop time at 2.0 but widens the outer limits: the earliest is 0.1 - 0.3 =
	// -0.2 and the latest 2.0 + 0.3 = 2.3.
	EXPECT_FLOAT_EQ(pScene->ComputeStopTime(), 2.0f);
	EXPECT_FLOAT_EQ(pScene->ComputeEarliestTime(), -0.2f);
	EXPECT_FLOAT_EQ(pScene->ComputeLatestTime(), 2.3f);
	// Passing false sets up backward playback, so the clock begins at the latest time, 2.3, rather
	// than at the end of the given range.
	pScene->ResetPlayback(false, 0.0f, 2.0f);
	EXPECT_FLOAT_EQ(pScene->GetTime(), 2.3f);
	EXPECT_TRUE(pScene->HasPendingSpeech() == false);
	pScene->SetTime(0.0f);
	EXPECT_TRUE(pScene->HasPendingSpeech());
	EXPECT_FALSE(pScene->HasFlexAnimationNow());
	float start = -1.0f, end = -1.0f;
	// The end of the range stays the 2.0 given to ResetPlayback, without the latency.
	pScene->GetPlayRange(start, end);
	EXPECT_FLOAT_EQ(end, 2.0f);
}

TEST(ChoreoSceneClock, AnEmptySceneIsFinishedOnceTimePasses)
{
	ChoreoScene scene(nullptr);
	scene.ResetPlayback(true, 0.0f, 0.0f);
	// Having no events is not enough to be finished; the clock must first have moved.
	EXPECT_FALSE(scene.IsFinished());
	scene.AdvanceTo(0.1f);
	EXPECT_TRUE(scene.IsFinished());
}
} // namespace

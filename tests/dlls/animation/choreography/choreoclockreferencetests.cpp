// The scene clock beside a plain reference of it (every section looked at for
// every speech event, each step's events ranked by insertion one by one) on a
// table of scenes of mixed event shapes: both must make the same callbacks in
// the same order, hold the same speech and leave the same state. A large scene
// of many sections and speech lines checks the holding at a size where looking
// at every section for every speech line would cost the square of the scene.
#include "choreotestscenes.h"

#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/clock/choreosteporder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using choreotest::ReadScene;

// Each callback as its kind, the event's position in its scene and the time's bits.
class CClockReferenceRecorder : public IChoreoEventCallback
{
public:
	void OnEventStart(float t, ChoreoScene *pScene, CChoreoEvent *pEvent) override { Record("start", t, pScene, pEvent); }
	void OnEventEnd(float t, ChoreoScene *pScene, CChoreoEvent *pEvent) override { Record("end", t, pScene, pEvent); }
	void OnEventProcess(float t, ChoreoScene *pScene, CChoreoEvent *pEvent) override
	{
		Record("run", t, pScene, pEvent);
	}
	bool IsEventComplete(float, ChoreoScene *, CChoreoEvent *) override { return m_bComplete; }

	bool m_bComplete = true;
	std::vector<std::string> m_Calls;

private:
	// Events are named by position because the two plays read separate scenes, so pointers differ,
	// and names repeat. The time goes in as its bits, which makes the comparison exact and lets a
	// NaN time match the same NaN. An event not in the scene is recorded as -1.
	void Record(const char *pszKind, float t, ChoreoScene *pScene, CChoreoEvent *pEvent)
	{
		int position = -1;
		for (int i = 0; i < pScene->GetEventCount() && position < 0; ++i)
			position = pScene->GetEvent(i) == pEvent ? i : -1;
		uint32_t bits = 0;
		std::memcpy(&bits, &t, sizeof(bits));
		m_Calls.push_back(std::string(pszKind) + " " + std::to_string(position) + " " + std::to_string(bits));
	}
};

enum class EClockReferenceState
{
	None,
	Start,
	StartWithPause,
	Run,
	Stop,
};

// The clock done the plain way, over the scene's public operations.
class CClockReference
{
public:
	CClockReference(ChoreoScene &scene, IChoreoEventCallback *pCallback) : m_Scene(scene), m_pCallback(pCallback) {}

	// Sections are gathered in scene order, the order in which State searches them and in which
	// the clock's sections are listed for comparison. They're gathered just once, so a section
	// added later would not be seen.
	void Reset(float latency)
	{
		m_flLatency = latency;
		m_Pauses.clear();
		m_Sections.clear();
		for (int i = 0; i < m_Scene.GetEventCount(); ++i)
		{
			CChoreoEvent *pEvent = m_Scene.GetEvent(i);
			pEvent->ResetProcessing();
			if (pEvent->GetType() == SECTION)
				m_Sections.push_back(pEvent);
		}
	}

	// Works in two passes: the states are settled and ranked first, and the callbacks run
	// afterwards. A callback that moves or renames an event therefore changes the next step, not
	// this one. Callbacks get t0, the time the step starts from, not t1.
	void AdvanceTo(float t0, float t1)
	{
		m_nActive = 0;
		// State fills these lists anew, so they must be emptied before the first event is looked
		// at, or speech released since would still be listed.
		for (CChoreoEvent *pSection : m_Sections)
			pSection->ClearDependentEvents();
		std::vector<std::pair<CChoreoEvent *, EClockReferenceState>> entries;
		for (int i = 0; i < m_Scene.GetEventCount(); ++i)
		{
			CChoreoEvent *pEvent = m_Scene.GetEvent(i);
			bool bActive = false;
			const EClockReferenceState state = State(pEvent, t0, t1, bActive);
			m_nActive += bActive ? 1 : 0;
			if (state != EClockReferenceState::None)
				Insert(entries, pEvent, state);
		}
		for (const auto &[pEvent, state] : entries)
			Apply(pEvent, state, t0);
	}

	bool PausesComplete()
	{
		for (CChoreoEvent *pEvent : m_Pauses)
		{
			if (!pEvent->CheckCondition(m_pCallback, &m_Scene, 0.0f))
				return false;
		}
		return true;
	}

	// Starts the speech held by the section that started last, at the time given, then forgets
	// both that section and the pauses. With no section started since the last resume, just the
	// pauses are dropped.
	void Resume(float t)
	{
		if (m_nSection >= 0)
		{
			std::vector<CChoreoEvent *> dependents;
			m_Sections[static_cast<size_t>(m_nSection)]->GetDependentEvents(dependents);
			for (CChoreoEvent *pEvent : dependents)
				pEvent->StartProcessing(m_pCallback, &m_Scene, t);
		}
		m_nSection = -1;
		m_Pauses.clear();
	}

	int m_nActive = 0;
	int m_nSection = -1;
	std::vector<CChoreoEvent *> m_Sections;

private:
	// Decides mostly from lower, the earlier end of the step, so a backward step is judged by
	// where it arrives. bActive tells whether the event counts toward m_nActive; a held or stopped
	// one doesn't.
	EClockReferenceState State(CChoreoEvent *pEvent, float t0, float t1, bool &bActive)
	{
		const float lower = std::min(t0, t1);
		const float upper = std::max(t0, t1);
		float start = pEvent->GetStartTime();
		const float end = pEvent->HasEndTime() ? pEvent->GetEndTime() : pEvent->GetStartTime();
		// Speech is looked for early by the latency when time stands still or moves forward. On a
		// backward step, or one with a NaN time, it's treated like other events.
		if (pEvent->GetType() == SPEAK && t1 - t0 >= 0.0f)
		{
			start -= m_flLatency;
			for (CChoreoEvent *pSection : m_Sections)
			{
				// A section matters if it starts between the early start and the speech's own.
				// Speech at 0.3 with latency 0.15 looks from 0.15 to 0.3, so sections at 0.2 and
				// 0.25 both qualify and the first in scene order decides. A section with a NaN
				// start fails both comparisons, so it isn't skipped.
				if (pSection->GetStartTime() < start || pSection->GetStartTime() > pEvent->GetStartTime())
					continue;
				// The section has already been passed, so the speech is free and goes on to the
				// ordinary rules with its early start. Later sections aren't tried.
				if (pSection->GetStartTime() < lower)
					break;
				// The section is still ahead, or starts right at lower: the speech is held for
				// Resume to start, and stopped if it was running.
				pSection->AddDependentEvent(pEvent);
				return pEvent->IsProcessing() ? EClockReferenceState::Stop : EClockReferenceState::None;
			}
		}
		if (pEvent->GetType() == SUBSCENE && m_Scene.IsNestedScene())
			return pEvent->IsProcessing() ? EClockReferenceState::Stop : EClockReferenceState::None;
		if (pEvent->IsProcessing())
		{
			// Written as a negation, so a NaN start or end leaves a running event running, while
			// the positive comparisons below don't start one with such a time.
			bActive = !(lower > end || lower < start);
			return bActive ? EClockReferenceState::Run : EClockReferenceState::Stop;
		}
		bActive = true;
		if (start <= lower && lower <= end)
			return pEvent->IsResumeCondition() ? EClockReferenceState::StartWithPause : EClockReferenceState::Start;
		// An event without an end is a single moment that lower would seldom hit, so it starts if
		// the step spans it: 0.3 starts in the step from 0.28 to 0.33. This way in gives a plain
		// Start, without a pause, even with a resume condition.
		if (!pEvent->HasEndTime() && start >= lower && start <= upper)
			return EClockReferenceState::Start;
		bActive = false;
		return EClockReferenceState::None;
	}

	// Walks back from the end while the new event ranks before its neighbour. Events that rank
	// equal don't move past one another, so they stay in scene order.
	static void Insert(std::vector<std::pair<CChoreoEvent *, EClockReferenceState>> &entries, CChoreoEvent *pEvent,
					   EClockReferenceState state)
	{
		size_t position = entries.size();
		while (position > 0 && ChoreoClockEventLess(pEvent, entries[position - 1].first))
			--position;
		entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position), {pEvent, state});
	}

	void Apply(CChoreoEvent *pEvent, EClockReferenceState state, float t)
	{
		switch (state)
		{
		case EClockReferenceState::Start:
		case EClockReferenceState::StartWithPause:
			pEvent->StartProcessing(m_pCallback, &m_Scene, t);
			if (state == EClockReferenceState::StartWithPause)
				m_Pauses.push_back(pEvent);
			// When several sections start in one step, the last one applied is the one Resume will
			// release. An event that isn't in the gathered list leaves -1.
			if (pEvent->GetType() == SECTION)
			{
				const auto it = std::find(m_Sections.begin(), m_Sections.end(), pEvent);
				m_nSection = it == m_Sections.end() ? -1 : static_cast<int>(it - m_Sections.begin());
			}
			break;
		case EClockReferenceState::Run:
			pEvent->ContinueProcessing(m_pCallback, &m_Scene, t);
			break;
		case EClockReferenceState::Stop:
			pEvent->StopProcessing(m_pCallback, &m_Scene, t);
			break;
		case EClockReferenceState::None:
			break;
		}
	}

	ChoreoScene &m_Scene;
	IChoreoEventCallback *m_pCallback;
	float m_flLatency = 0.0f;
	std::vector<CChoreoEvent *> m_Pauses;
};

// The dependent events of each section, as positions in the scene.
std::vector<std::vector<int>> ClockReferenceHeld(ChoreoScene &scene, const std::vector<CChoreoEvent *> &sections)
{
	std::vector<std::vector<int>> held;
	for (CChoreoEvent *pSection : sections)
	{
		std::vector<CChoreoEvent *> dependents;
		pSection->GetDependentEvents(dependents);
		std::vector<int> positions;
		for (CChoreoEvent *pEvent : dependents)
		{
			for (int i = 0; i < scene.GetEventCount(); ++i)
			{
				if (scene.GetEvent(i) == pEvent)
					positions.push_back(i);
			}
		}
		held.push_back(positions);
	}
	return held;
}

std::vector<CChoreoEvent *> ClockReferenceSections(ChoreoScene &scene)
{
	std::vector<CChoreoEvent *> sections;
	for (int i = 0; i < scene.GetEventCount(); ++i)
	{
		if (scene.GetEvent(i)->GetType() == SECTION)
			sections.push_back(scene.GetEvent(i));
	}
	return sections;
}

struct ClockReferenceCase_t
{
	const char *m_pszCase;
	std::string m_Scene;
	float m_flLatency;
	std::vector<float> m_Steps;
};

std::string ClockReferenceEvent(const char *pszType, const char *pszName, float start, float end,
								const char *pszExtra = "")
{
	return std::string("event ") + pszType + " \"" + pszName + "\" { time " + std::to_string(start) + " " +
		   std::to_string(end) + " " + pszExtra + " }\n";
}

std::string ClockReferenceChannel(const char *pszName, const std::string &events)
{
	return std::string("  channel \"") + pszName + "\"\n  {\n" + events + "  }\n";
}

// Two actors of three channels each, with events of many kinds that share
// starts and ends, nest, overlap and have no end; speech held by sections.
std::string ClockReferenceMixedScene(int copies)
{
	std::string text;
	for (int actor = 0; actor < 2; ++actor)
	{
		text += "actor \"a" + std::to_string(actor) + "\"\n{\n";
		for (int channel = 0; channel < 3; ++channel)
		{
			std::string events;
			for (int i = 0; i < copies; ++i)
			{
				// Spreads the starts over 0 to 0.6 with repeats: three copies give 0, 0.3 and 0.6
				// in channel 0 and 0.1, 0.4 and 0 in channel 1. Names repeat as well, so many
				// events tie on start, name or both.
				const float base = 0.1f * static_cast<float>((i * 3 + channel) % 7);
				const char *pszName = (i + channel + actor) % 3 == 0 ? "b" : (i % 2 ? "a" : "c");
				events += ClockReferenceEvent("speak", pszName, base + 0.3f, base + 1.0f, "param \"x.wav\"");
				events += ClockReferenceEvent("gesture", pszName, base, base + 2.0f,
											  "absolutetags playback_time { \"apex\" 0.3 \"loop\" 0.6 }");
				events += ClockReferenceEvent("flexanimation", pszName, base, base + 0.5f,
											  "flexanimations samples_use_time { \"jaw\" combo { 0.1 0.5 } { 0.2 0.7 }"
											  " \"lip\" range -1 1 { 0.1 0.9 } }");
				events += ClockReferenceEvent("loop", pszName, base + 0.2f, -1.0f, "param \"0.1\" loopcount 2");
				events += ClockReferenceEvent("sequence", pszName, base, base + 0.5f, "event_ramp { 0.1 0.5 }");
				events += ClockReferenceEvent("firetrigger", pszName, base + 0.2f, -1.0f);
				events += ClockReferenceEvent("expression", pszName, base + 0.1f, base + 0.3f, "resumecondition");
				events += ClockReferenceEvent("generic", pszName, base, base + 1.0f, "relativetag \"t\" \"x.wav\"");
			}
			text += ClockReferenceChannel(("c" + std::to_string(channel)).c_str(), events);
		}
		text += "}\n";
	}
	// s1 is written before s0 though it starts later, so scene order and time order of the
	// sections differ, and the rule that the first match decides is put to use.
	text += ClockReferenceEvent("section", "s1", 0.25f, -1.0f);
	text += ClockReferenceEvent("section", "s0", 0.2f, -1.0f, "resumecondition");
	text += ClockReferenceEvent("section", "s2", 0.5f, -1.0f);
	text += ClockReferenceEvent("generic", "g", 0.0f, 1.0f);
	return text;
}

std::vector<float> ClockReferenceSteps(float from, float to, float step)
{
	std::vector<float> steps;
	// A negative step counts down. The step must not be zero, which would never leave a loop
	// entered with from at or above to. Adding floats gathers rounding, so the last value may fall
	// short of to.
	for (float t = from; step > 0.0f ? t <= to : t >= to; t += step)
		steps.push_back(t);
	return steps;
}

std::vector<ClockReferenceCase_t> ClockReferenceCases()
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const std::string noNumbers = ClockReferenceChannel(
		"c", ClockReferenceEvent("speak", "s", 0.4f, 0.9f) + "event speak \"n\" { time nan 1 }\n" +
				 ClockReferenceEvent("generic", "g", 0.4f, 0.9f) + "event generic \"h\" { time 0.4 nan }\n");
	// 30 single-event channels under four names, all starting at 0.1: every third is a trigger
	// without an end, the rest are gestures ending at 0.5 or 0.6. With the starts all equal, the
	// rest of the ranking decides.
	std::string sameStart;
	for (int i = 0; i < 30; ++i)
		sameStart += ClockReferenceChannel(("c" + std::to_string(i % 4)).c_str(),
										   ClockReferenceEvent(i % 3 ? "gesture" : "firetrigger", i % 2 ? "x" : "y",
															   0.1f, i % 3 ? 0.5f + 0.1f * static_cast<float>(i % 2)
																		   : -1.0f));
	// MixedBackward holds no speech, since its steps go down. MixedCoarse mixes in steps back and
	// a step of no length, 1.2 to 1.2, and NoNumbers steps to NaN and away from it.
	return {
		{"Mixed", ClockReferenceMixedScene(3), 0.15f, ClockReferenceSteps(-0.2f, 3.0f, 0.05f)},
		{"MixedBackward", ClockReferenceMixedScene(2), 0.15f, ClockReferenceSteps(3.0f, -0.2f, -0.07f)},
		{"MixedCoarse", ClockReferenceMixedScene(4), 0.3f, {0.0f, 0.5f, 0.2f, 1.2f, 1.2f, 0.8f, 2.5f, 4.0f}},
		{"NoLatency", ClockReferenceMixedScene(1), 0.0f, ClockReferenceSteps(0.0f, 2.0f, 0.1f)},
		{"NoNumbers", "actor \"a\"\n{\n" + noNumbers + "}\n" + "event section \"q\" { time nan -1 }\n" +
						  ClockReferenceEvent("section", "p", 0.3f, -1.0f),
		 0.2f, {0.0f, 0.25f, 0.35f, 0.5f, 1.0f, 0.2f, nan, 0.6f}},
		{"SameStartManyChannels", "actor \"a\"\n{\n" + sameStart + "}\n", 0.0f, {0.0f, 0.05f, 0.2f, 0.6f, 0.7f}},
	};
}

// A line of what a step left: the active count and the speech each section holds.
std::string ClockReferenceStepLine(size_t step, int active, const std::vector<std::vector<int>> &held)
{
	std::string line = "step " + std::to_string(step) + " active " + std::to_string(active) + " held";
	for (const std::vector<int> &positions : held)
	{
		line += " [";
		for (int position : positions)
			line += " " + std::to_string(position);
		line += " ]";
	}
	return line;
}

using ClockReferenceEdit_t = void (*)(ChoreoScene &scene, IChoreoEventCallback *pCallback, size_t step, float t);

// The case played by the scene's clock: every callback and a line after each
// step and each resume. Each road is played whole on its own, so that the
// other's changes to its own events never touch this one's clock.
std::vector<std::string> PlayByClock(const ClockReferenceCase_t &c, CClockReferenceRecorder &recorder,
									 ClockReferenceEdit_t pfnEdit = nullptr)
{
	auto pScene = ReadScene(c.m_Scene.c_str(), &recorder);
	pScene->SetSpeechLatency(c.m_flLatency);
	pScene->ResetPlayback(true, 0.0f, 1.0f);
	pScene->SetTime(c.m_Steps.front());
	for (size_t step = 1; step < c.m_Steps.size(); ++step)
	{
		pScene->AdvanceTo(c.m_Steps[step]);
		recorder.m_Calls.push_back(ClockReferenceStepLine(step, pScene->GetActiveEventCount(),
														  ClockReferenceHeld(*pScene, ClockReferenceSections(*pScene))));
		// Resuming on every third step at most lets pauses and held speech outlast a step or two
		// before they're released.
		if (step % 3 == 0 && pScene->ArePausesComplete())
			pScene->ResumeAfterPause();
		recorder.m_Calls.push_back("resumed " + std::to_string(step));
		if (pfnEdit)
			pfnEdit(*pScene, &recorder, step, c.m_Steps[step]);
	}
	return recorder.m_Calls;
}

// The same case played by the reference.
std::vector<std::string> PlayByReference(const ClockReferenceCase_t &c, CClockReferenceRecorder &recorder,
										 ClockReferenceEdit_t pfnEdit = nullptr)
{
	auto pScene = ReadScene(c.m_Scene.c_str(), &recorder);
	CClockReference reference(*pScene, &recorder);
	reference.Reset(c.m_flLatency);
	for (size_t step = 1; step < c.m_Steps.size(); ++step)
	{
		reference.AdvanceTo(c.m_Steps[step - 1], c.m_Steps[step]);
		recorder.m_Calls.push_back(
			ClockReferenceStepLine(step, reference.m_nActive, ClockReferenceHeld(*pScene, reference.m_Sections)));
		if (step % 3 == 0 && reference.PausesComplete())
			reference.Resume(c.m_Steps[step]);
		recorder.m_Calls.push_back("resumed " + std::to_string(step));
		if (pfnEdit)
			pfnEdit(*pScene, &recorder, step, c.m_Steps[step]);
	}
	return recorder.m_Calls;
}

// The first line where the two plays part, for the failure message.
std::string FirstDifference(const std::vector<std::string> &a, const std::vector<std::string> &b)
{
	for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
	{
		if (a[i] != b[i])
			return "line " + std::to_string(i) + ": " + a[i] + " / " + b[i];
	}
	return a.size() == b.size() ? "none" : "lengths " + std::to_string(a.size()) + " / " + std::to_string(b.size());
}

class ChoreoClockReference : public ::testing::TestWithParam<ClockReferenceCase_t>
{
};

TEST_P(ChoreoClockReference, MakesTheCallbacksOfThePlainWay)
{
	CClockReferenceRecorder clockCalls;
	CClockReferenceRecorder referenceCalls;
	const std::vector<std::string> byClock = PlayByClock(GetParam(), clockCalls);
	const std::vector<std::string> byReference = PlayByReference(GetParam(), referenceCalls);
	EXPECT_EQ(byClock, byReference) << FirstDifference(byClock, byReference);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ChoreoClockReference, ::testing::ValuesIn(ClockReferenceCases()),
						 [](const ::testing::TestParamInfo<ClockReferenceCase_t> &info) {
							 return std::string(info.param.m_pszCase);
						 });

// Records as its base and, as an event starts, changes another event of the
// scene the way a game's callbacks may: times moved, an end set, a name or a
// resume condition changed.
class CClockEditingRecorder : public CClockReferenceRecorder
{
public:
	// The event is recorded before anything is changed. The target is picked from positions alone,
	// (position * 5 + 3) modulo the event count, so position 0 edits event 3 and position 1 event
	// 8 in both plays.
	void OnEventStart(float t, ChoreoScene *pScene, CChoreoEvent *pEvent) override
	{
		CClockReferenceRecorder::OnEventStart(t, pScene, pEvent);
		int position = 0;
		while (position < pScene->GetEventCount() && pScene->GetEvent(position) != pEvent)
			++position;
		CChoreoEvent *pOther = pScene->GetEvent((position * 5 + 3) % pScene->GetEventCount());
		if (pOther == pEvent || pOther->GetType() == SECTION)
			return;
		// The reference reads starts, ends and resume conditions afresh in each step, so the clock
		// must not go by remembered ones. SetEndTime also gives an end to an event that had none.
		switch (position % 4)
		{
		case 0:
			pOther->OffsetTime(0.15f);
			break;
		case 1:
			pOther->SetEndTime(pOther->GetStartTime() + 0.05f);
			break;
		case 2:
			pOther->SetName(position % 8 == 2 ? "a" : "zz");
			break;
		default:
			pOther->SetResumeCondition(!pOther->IsResumeCondition());
			break;
		}
	}
};

// What a caller does to the scene between steps: every few steps an event
// moved, an event started by hand, or a new event added.
void ApplyCallerEdit(ChoreoScene &scene, IChoreoEventCallback *pCallback, size_t step, float t)
{
	// step * 7 walks through the scene by position, step 1 to event 7 and step 2 to event 14, so
	// both plays touch the same one.
	CChoreoEvent *pEvent = scene.GetEvent(static_cast<int>(step * 7 % static_cast<size_t>(scene.GetEventCount())));
	if (pEvent->GetType() == SECTION)
		return;
	if (step % 5 == 0)
		pEvent->SetStartTime(t + 0.1f);
	else if (step % 5 == 2 && !pEvent->IsProcessing())
		pEvent->StartProcessing(pCallback, &scene, t);
	else if (step % 9 == 4)
	{
		// Reached at steps such as 4 and 13, but not at 40, which is divisible by 5 and so adds
		// none. The new event is GENERIC, so the section list the reference took in Reset stays
		// complete.
		CChoreoEvent *pAdded = scene.AllocEvent();
		pAdded->SetType(GENERIC);
		pAdded->SetName("added");
		pAdded->SetStartTime(t + 0.05f);
		pAdded->SetEndTime(t + 0.3f);
	}
}

TEST(ChoreoClockEdits, SeesEveryEditBetweenAndDuringSteps)
{
	const ClockReferenceCase_t c{"Edited", ClockReferenceMixedScene(2), 0.15f, ClockReferenceSteps(-0.2f, 3.0f, 0.05f)};
	CClockEditingRecorder clockCalls;
	CClockEditingRecorder referenceCalls;
	const std::vector<std::string> byClock = PlayByClock(c, clockCalls, ApplyCallerEdit);
	const std::vector<std::string> byReference = PlayByReference(c, referenceCalls, ApplyCallerEdit);
	EXPECT_EQ(byClock, byReference) << FirstDifference(byClock, byReference);
	// Each step writes two lines of its own, so this demands more than a hundred callbacks and
	// keeps two nearly empty plays from passing as equal.
	EXPECT_GT(byClock.size(), 2 * c.m_Steps.size() + 100);
}
} // namespace

TEST(ChoreoClockLargeInput, EachOfManySectionsHoldsItsOwnSpeechLine)
{
	constexpr int count = 20000;
	std::string speech;
	std::string sections;
	for (int i = 0; i < count; ++i)
	{
		// With a latency of 0.25, line i looks from i - 0.125 to i + 0.125, where section i alone
		// starts. The fractions are exact in binary, so no rounding moves a start across that
		// edge, even near 20000.
		speech += ClockReferenceEvent("speak", "s", static_cast<float>(i) + 0.125f, static_cast<float>(i) + 0.5f);
		// Written last first, so section i sits at index count - 1 - i of the gathered list and
		// scene order runs against time.
		sections += ClockReferenceEvent("section", "p", static_cast<float>(count - 1 - i), -1.0f);
	}
	CClockReferenceRecorder recorder;
	auto pScene = ReadScene(("actor \"a\"\n{\n" + ClockReferenceChannel("c", speech) + "}\n" + sections).c_str(),
							&recorder);
	pScene->SetSpeechLatency(0.25f);
	pScene->ResetPlayback(true, 0.0f, 1.0f);
	pScene->SetTime(0.0f);
	for (int step = 0; step < 3; ++step)
		pScene->AdvanceTo(0.01f * static_cast<float>(step + 1));
	const std::vector<CChoreoEvent *> held = ClockReferenceSections(*pScene);
	ASSERT_EQ(held.size(), static_cast<size_t>(count));
	for (int i = 0; i < count; ++i)
	{
		std::vector<CChoreoEvent *> dependents;
		held[static_cast<size_t>(count - 1 - i)]->GetDependentEvents(dependents);
		// The first section lies behind the step, so the first line started.
		const std::vector<CChoreoEvent *> wanted =
			i == 0 ? std::vector<CChoreoEvent *>{} : std::vector<CChoreoEvent *>{pScene->GetEvent(i)};
		ASSERT_EQ(dependents, wanted) << i;
	}
}

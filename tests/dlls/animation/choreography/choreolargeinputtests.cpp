// Inputs crafted so that a direct approach would cost the square of their size:
// many events anchored to many speech lines' tags, many "time" keys after a
// long flex track, many events started by one clock step, and a gesture's
// absolute tags in opposite orders. Each large case
// checks its result; smaller varied cases check the results against the
// straightforward way of getting them.
#include "choreotestscenes.h"

#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/clock/choreosteporder.h"
#include "dlls/animation/choreography/events/choreotags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using choreotest::ReadScene;

// Going through all pairs would take 400 million steps. The tests below also rely on the number
// itself: it divides evenly by 4 and by 100, and its five digits fit the "%05d" names, whose text
// order would break with a sixth.
constexpr int LARGE_INPUT_COUNT = 20000;

// The events started by a step, in the order they started.
class CLargeInputStartRecorder : public IChoreoEventCallback
{
public:
	void OnEventStart(float, ChoreoScene *, CChoreoEvent *pEvent) override { m_Started.push_back(pEvent); }
	void OnEventEnd(float, ChoreoScene *, CChoreoEvent *) override {}
	void OnEventProcess(float, ChoreoScene *, CChoreoEvent *) override {}
	bool IsEventComplete(float, ChoreoScene *, CChoreoEvent *) override { return true; }

	// The events belong to the scene, so these pointers hold only as long as it lives.
	std::vector<CChoreoEvent *> m_Started;
};

std::vector<CChoreoEvent *> LargeSceneEvents(ChoreoScene &scene)
{
	std::vector<CChoreoEvent *> events;
	for (int i = 0; i < scene.GetEventCount(); ++i)
		events.push_back(scene.GetEvent(i));
	return events;
}

std::vector<CChoreoEvent *> LargeReversed(std::vector<CChoreoEvent *> events)
{
	return std::vector<CChoreoEvent *>(events.rbegin(), events.rend());
}

// Stable insertion, one event at a time: the order the step's ranking must give.
std::vector<size_t> LargeInsertionOrder(const std::vector<CChoreoEvent *> &events)
{
	// Holds indices into events, so the result can be compared directly with the ranking under
	// test.
	std::vector<size_t> order;
	for (size_t i = 0; i < events.size(); ++i)
	{
		size_t position = order.size();
		// Moving on only while the new event is strictly less keeps equal events in their given
		// order. The walk stops at the first neighbour that is not greater and looks no further,
		// so the result is defined even where the comparison is no consistent ordering, as with
		// NaN times.
		while (position > 0 && ChoreoClockEventLess(events[i], events[order[position - 1]]))
			--position;
		order.insert(order.begin() + static_cast<std::ptrdiff_t>(position), i);
	}
	return order;
}

// The speech lasts one second with its tag in the middle, so an event anchored to it must start at
// start + 0.5.
std::string LargeSpeechWithTag(const std::string &name, const std::string &wav, float start, const char *pszTag)
{
	return "    event speak \"" + name + "\"\n    {\n      time " + std::to_string(start) + " " +
		   std::to_string(start + 1.0f) + "\n      param \"" + wav + "\"\n      tags\n      {\n        \"" + pszTag +
		   "\" 0.5\n      }\n    }\n";
}

std::string LargeAnchoredEvent(const std::string &name, const std::string &wav, const char *pszTag)
{
	// The time of 100 is what remains if the anchor is not found. Speech lines start at whole
	// seconds and their tags lie at halves, so 100 cannot be mistaken for a tag's time.
	return "    event generic \"" + name + "\"\n    {\n      time 100 101\n      relativetag \"" + pszTag + "\" \"" +
		   wav + "\"\n    }\n";
}
} // namespace

TEST(ChoreoLargeInput, ManyEventsAnchorToManySpeechLines)
{
	std::string text = "actor \"a\"\n{\n  channel \"speech\"\n  {\n";
	for (int i = 0; i < LARGE_INPUT_COUNT; ++i)
		text += LargeSpeechWithTag("s" + std::to_string(i), "line" + std::to_string(i) + ".wav", static_cast<float>(i), "t");
	text += "  }\n  channel \"moves\"\n  {\n";
	// Written in falling order, so neither list can be matched by walking both side by side. The
	// tag is "T" here and "t" in the speech lines, which must still match.
	for (int i = LARGE_INPUT_COUNT; i-- > 0;)
		text += LargeAnchoredEvent("m" + std::to_string(i), "line" + std::to_string(i) + ".wav", "T");
	// Each speech line has digits between "line" and ".wav", so no wav name contains this one and
	// the event must keep its own time.
	text += LargeAnchoredEvent("lost", "line.wav", "t");
	text += "  }\n}\n";

	testsupport::CSpewCapture capture;
	auto pScene = ReadScene(text.c_str());
	ChoreoChannel *pMoves = pScene->GetActor(0)->GetChannel(1);
	ASSERT_EQ(pMoves->GetEventCount(), LARGE_INPUT_COUNT + 1);
	// Counted and checked once, so that a failure gives one message and not thousands.
	int wrong = 0;
	for (int e = 0; e < LARGE_INPUT_COUNT; ++e)
	{
		// "line<k>.wav" first occurs in speech line k: "line1.wav" is no part of "line11.wav".
		const int k = LARGE_INPUT_COUNT - 1 - e;
		const CChoreoEvent *pEvent = pMoves->GetEvent(e);
		// An exact comparison works because whole numbers of this size plus a half are represented
		// exactly in a float.
		if (pEvent->GetStartTime() != static_cast<float>(k) + 0.5f || !pEvent->IsUsingRelativeTag())
			++wrong;
	}
	EXPECT_EQ(wrong, 0);
	EXPECT_FALSE(pMoves->GetEvent(LARGE_INPUT_COUNT)->IsUsingRelativeTag());
	EXPECT_FLOAT_EQ(pMoves->GetEvent(LARGE_INPUT_COUNT)->GetStartTime(), 100.0f);
}

TEST(ChoreoLargeInput, AnchorsFindTheFirstSpeechLineHoldingTheirWavAndTag)
{
	// Short wav names over two letters, so that names are often parts of others.
	std::mt19937 random(7);
	// The fixed seed gives the same names on each run. Speech lines get one to six letters and
	// anchors none to five, so an anchor is often only a part of several wav names.
	auto word = [&random](int minLength, int maxLength) {
		std::string text;
		const int length = std::uniform_int_distribution<int>(minLength, maxLength)(random);
		for (int i = 0; i < length; ++i)
			text += static_cast<char>('a' + random() % 2);
		return text;
	};
	// Speech lines draw from the first three tags and anchors from all four. An anchor that gets
	// "t3" therefore finds nothing, whatever its wav name.
	const char *tags[] = {"t0", "T1", "t2", "t3"};
	std::string text = "actor \"a\"\n{\n  channel \"speech\"\n  {\n";
	for (int i = 0; i < 300; ++i)
		text += LargeSpeechWithTag("s" + std::to_string(i), word(1, 6), static_cast<float>(i), tags[random() % 3]);
	text += "  }\n  channel \"moves\"\n  {\n";
	for (int i = 0; i < 300; ++i)
		text += LargeAnchoredEvent("m" + std::to_string(i), word(0, 5), tags[random() % 4]);
	text += "  }\n}\n";

	testsupport::CSpewCapture capture;
	auto pScene = ReadScene(text.c_str());
	ChoreoChannel *pMoves = pScene->GetActor(0)->GetChannel(1);
	int found = 0;
	for (int e = 0; e < pMoves->GetEventCount(); ++e)
	{
		const CChoreoEvent *pEvent = pMoves->GetEvent(e);
		// The speech lines never move, so the scene's own lookup still answers as before.
		const ChoreoRelativeTag *pTag =
			pScene->FindRelativeTagForWav(pEvent->GetRelativeWavName(), pEvent->GetRelativeTagName());
		if (pTag)
			++found;
		EXPECT_EQ(pEvent->IsUsingRelativeTag(), pTag != nullptr) << e;
		// Exact equality is wanted: both sides should come from the same tag of the same speech
		// line.
		EXPECT_EQ(pEvent->GetStartTime(), pTag ? pTag->GetStartTime() : 100.0f) << e;
	}
	// Makes sure that the random names really produced many anchors that were found and some that
	// were not.
	EXPECT_GT(found, 100);
	EXPECT_LT(found, 300);
}

TEST(ChoreoLargeInput, ManyTimeKeysAfterALongFlexTrack)
{
	std::string text = "event flexanimation \"f\"\n{\n  time 0 10\n  flexanimations samples_use_time\n  {\n"
					   "    \"jaw\"\n    {\n";
	// The samples run backwards from just under 10 to 0 in steps of 0.0005, so the track has to be
	// sorted.
	for (int i = LARGE_INPUT_COUNT; i-- > 0;)
		text += "      " + std::to_string(10.0 * i / LARGE_INPUT_COUNT) + " 0.5\n";
	text += "    }\n  }\n";
	// The end changes with each key, so sorting and trimming the whole track at every one would
	// cost 20000 passes over it.
	for (int i = 0; i < LARGE_INPUT_COUNT; ++i)
		text += i % 2 ? "  time 0 10\n" : "  time 0 9.5\n";
	text += "  time 0 10\n}\n";

	auto pScene = ReadScene(text.c_str());
	const CFlexAnimationTrack *pTrack = choreotest::FirstEvent(*pScene).GetTrack(0);
	ASSERT_NE(pTrack, nullptr);
	// The 9.5 s durations cut every later sample; the rest are in time order.
	const int kept = pTrack->GetSampleCount(0);
	// Sample i lies at 0.0005 * i, so i = 19000 is exactly 9.5 and is kept along with the 19000
	// before it. The later keys of 10 seconds must not bring back what was cut.
	EXPECT_EQ(kept, LARGE_INPUT_COUNT * 95 / 100 + 1);
	int unordered = 0;
	for (int i = 1; i < kept; ++i)
	{
		if (pTrack->GetSample(i, 0)->time < pTrack->GetSample(i - 1, 0)->time)
			++unordered;
	}
	EXPECT_EQ(unordered, 0);
	EXPECT_LE(pTrack->GetSample(kept - 1, 0)->time, 9.5f);
	EXPECT_FLOAT_EQ(choreotest::FirstEvent(*pScene).GetEndTime(), 10.0f);
}

// Time keys after a flex block, each pair the start and end of one key.
struct HeldResortCase_t
{
	// Becomes part of the test's name, so it may hold only letters, digits and underscores and
	// must differ from the other cases.
	const char *m_pszCase;
	std::vector<std::pair<float, float>> m_Times;
};

class ChoreoHeldResort : public ::testing::TestWithParam<HeldResortCase_t>
{
};

TEST_P(ChoreoHeldResort, LeavesTheTracksAsAResortAtEveryKey)
{
	// Both curves are out of order and hold times that shorter events cut off. The first also has
	// a negative time, a NaN, and two samples at 2 whose values 0.5 and 0.6 show whether the tie
	// keeps its order.
	const std::string flex = "  flexanimations samples_use_time\n  {\n    \"jaw\" combo\n    {\n      4 1\n      -1 0.2\n"
							 "      2 0.5\n      nan 0.3\n      7 0.1\n      2 0.6\n    }\n    {\n      6 0.9\n      1 0.1\n"
							 "      3 0.4\n    }\n  }\n";
	std::string text = "event flexanimation \"f\"\n{\n  time 0 8\n" + flex;
	auto pReference = std::make_unique<ChoreoScene>(nullptr);
	{
		auto pRead = ReadScene((text + "}\n").c_str());
		// The setters below work on this copy after the reading is over, so each pair takes effect
		// at once. The scene that was read goes away with the block.
		pReference->CopyFrom(*pRead);
	}
	CChoreoEvent &reference = choreotest::FirstEvent(*pReference);
	// Each pair goes both into the text and to the reference, start before end in both. The order
	// matters because each setter can move the end.
	for (const auto &[start, end] : GetParam().m_Times)
	{
		text += "  time " + std::to_string(start) + " " + std::to_string(end) + "\n";
		reference.SetStartTime(start);
		reference.SetEndTime(end);
	}
	auto pScene = ReadScene((text + "}\n").c_str());
	const CFlexAnimationTrack *pTrack = choreotest::FirstEvent(*pScene).GetTrack(0);
	const CFlexAnimationTrack *pExpected = reference.GetTrack(0);
	ASSERT_NE(pTrack, nullptr);
	ASSERT_NE(pExpected, nullptr);
	for (int curve = 0; curve < 2; ++curve)
	{
		ASSERT_EQ(pTrack->GetSampleCount(curve), pExpected->GetSampleCount(curve)) << curve;
		for (int i = 0; i < pTrack->GetSampleCount(curve); ++i)
		{
			const ChoreoSample *pSample = pTrack->GetSample(i, curve);
			const ChoreoSample *pWanted = pExpected->GetSample(i, curve);
			// A NaN is not equal even to itself, so two NaN times need a check of their own.
			EXPECT_TRUE(pSample->time == pWanted->time || (std::isnan(pSample->time) && std::isnan(pWanted->time)))
				<< curve << " " << i;
			EXPECT_EQ(pSample->value, pWanted->value) << curve << " " << i;
		}
	}
}

// "ShorterThenLonger" cuts the samples at 6 and 7 with an end of 5, and the end of 9 must not
// restore them. In "StartPastTheEnd" the start of 9 first lifts the end from 2.5 to 9, and the end
// of 3 is then held at 9, which leaves no duration for that key.
INSTANTIATE_TEST_SUITE_P(
	Cases, ChoreoHeldResort,
	::testing::Values(HeldResortCase_t{"Unchanged", {{0, 8}}}, HeldResortCase_t{"ShorterThenLonger", {{0, 5}, {0, 9}}},
					  HeldResortCase_t{"LaterStart", {{3, 8}, {3, 9}}},
					  HeldResortCase_t{"NoEnd", {{1, -1}, {1, 8}}},
					  HeldResortCase_t{"StartPastTheEnd", {{0, 2.5f}, {9, 3}, {0, 8}}},
					  HeldResortCase_t{"EndNoNumber", {{0, std::numeric_limits<float>::quiet_NaN()}, {0, 6}}}),
	[](const ::testing::TestParamInfo<HeldResortCase_t> &info) { return std::string(info.param.m_pszCase); });

TEST(ChoreoLargeInput, OneStepStartsManyEventsInStartOrder)
{
	// Instantaneous events, later in the file starting earlier.
	std::string text;
	// The times fall from 0.09 by 0.000004 per event, which the six decimals of to_string still
	// tell apart. Past 80000 events neighbouring times would begin to print alike.
	for (int i = 0; i < LARGE_INPUT_COUNT; ++i)
		text += "event generic \"e" + std::to_string(i) + "\" { time " +
				std::to_string(0.09 - 0.08 * i / LARGE_INPUT_COUNT) + " -1 }\n";
	// Declared before the scene so that it is destroyed after it, as the scene is given a pointer
	// to it.
	CLargeInputStartRecorder recorder;
	auto pScene = ReadScene(text.c_str(), &recorder);
	pScene->ResetPlayback(true, 0.0f, 1.0f);
	pScene->SetTime(0.0f);
	pScene->AdvanceTo(0.1f);
	const std::vector<CChoreoEvent *> events = LargeSceneEvents(*pScene);
	ASSERT_EQ(recorder.m_Started.size(), events.size());
	// The last event in the file starts earliest, so the right order is the file order reversed.
	// Comparing to a bool keeps a failure from printing both lists.
	EXPECT_TRUE(recorder.m_Started == LargeReversed(events));
}

TEST(ChoreoLargeInput, OneStepStartsManyEventsOfOneStartLongestFirst)
{
	std::string text;
	// All events share the start 0.05 and the ends rise from 1.0 to just under 3.0, so the last in
	// the file is the longest and must come first.
	for (int i = 0; i < LARGE_INPUT_COUNT; ++i)
		text += "event generic \"e\" { time 0.05 " + std::to_string(1.0 + 0.0001 * i) + " }\n";
	CLargeInputStartRecorder recorder;
	auto pScene = ReadScene(text.c_str(), &recorder);
	pScene->ResetPlayback(true, 0.0f, 3.0f);
	// The step begins after the events' start at 0.05, so they are picked up while already
	// running.
	pScene->SetTime(0.1f);
	pScene->AdvanceTo(0.2f);
	EXPECT_TRUE(recorder.m_Started == LargeReversed(LargeSceneEvents(*pScene)));
}

TEST(ChoreoLargeInput, OneStepStartsManyEventsOfManyChannelsByName)
{
	std::string text = "actor \"a\"\n{\n";
	for (int i = 0; i < LARGE_INPUT_COUNT; ++i)
	{
		char szName[16];
		// Start and end are the same throughout and each event has its own channel, which leaves
		// the name to decide. Names fall from "n20000" to "n00001", and the padding with zeros
		// makes text order equal to number order.
		snprintf(szName, sizeof(szName), "n%05d", LARGE_INPUT_COUNT - i);
		text += "  channel \"c" + std::to_string(i) + "\"\n  {\n    event generic \"" + szName +
				"\" { time 0.05 1 }\n  }\n";
	}
	text += "}\n";
	CLargeInputStartRecorder recorder;
	auto pScene = ReadScene(text.c_str(), &recorder);
	pScene->ResetPlayback(true, 0.0f, 3.0f);
	pScene->SetTime(0.1f);
	pScene->AdvanceTo(0.2f);
	EXPECT_TRUE(recorder.m_Started == LargeReversed(LargeSceneEvents(*pScene)));
}

TEST(ChoreoLargeInput, TheStepOrderIsThatOfStableInsertion)
{
	std::mt19937 random(11);
	ChoreoScene scene(nullptr);
	std::vector<std::pair<ChoreoActor *, ChoreoChannel *>> channels;
	// Gives 80 channels, enough for the rounds that put each of their 60 events in a channel of
	// its own.
	for (int a = 0; a < 2; ++a)
	{
		ChoreoActor *pActor = scene.AllocActor();
		for (int c = 0; c < 40; ++c)
			channels.emplace_back(pActor, scene.AllocChannel());
	}
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// Zero appears twice to make equal starts more frequent. The NaN at the end is drawn only in
	// mode 2, where the index runs to 4; the same holds for the last two ends.
	const float starts[] = {0.0f, 0.0f, 1.0f, 2.0f, nan};
	const float ends[] = {3.0f, 4.0f, 4.0f, -1.0f, nan};
	const char *names[] = {"a", "b", "c"};
	for (int round = 0; round < 600; ++round)
	{
		// One channel, a channel each, or a few shared: runs that are sorted and runs inserted.
		const int mode = round % 3;
		const int count = mode == 1 ? 60 : 40;
		// Together with the three modes this gives six combinations, each met in 100 of the 600
		// rounds.
		const bool bWithEnds = round % 2 == 0;
		std::vector<CChoreoEvent *> events;
		for (int i = 0; i < count; ++i)
		{
			CChoreoEvent *pEvent = scene.AllocEvent();
			pEvent->SetName(names[random() % 3]);
			const size_t channel = mode == 0 ? 0 : mode == 1 ? static_cast<size_t>(i) : random() % 4;
			pEvent->SetActor(channels[channel].first);
			pEvent->SetChannel(channels[channel].second);
			pEvent->SetStartTime(starts[random() % (mode == 2 ? 5 : 4)]);
			pEvent->SetEndTime(bWithEnds ? ends[random() % (mode == 2 ? 5 : 3)] : -1.0f);
			events.push_back(pEvent);
		}
		EXPECT_EQ(ChoreoStepOrder(events), LargeInsertionOrder(events)) << round;
	}
}

TEST(ChoreoLargeInput, LongRunsOfMixedShapesKeepTheOrderOfStableInsertion)
{
	std::mt19937 random(29);
	ChoreoScene scene(nullptr);
	// The first entry has neither actor nor channel, so the runs also contain events without an
	// owner.
	std::vector<std::pair<ChoreoActor *, ChoreoChannel *>> channels{{nullptr, nullptr}};
	for (int a = 0; a < 3; ++a)
	{
		ChoreoActor *pActor = scene.AllocActor();
		for (int c = 0; c < 3; ++c)
			channels.emplace_back(pActor, scene.AllocChannel());
	}
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// No end (-1 below), ends that are no number, both zeros, and a few numbers.
	const float ends[] = {-1.0f, nan, 0.0f, -0.0f, 2.0f, 2.0f, 3.0f, inf, -1.0f, 2.0f};
	const char *names[] = {"a", "b", "c", "ab", ""};
	for (int round = 0; round < 60; ++round)
	{
		const int count = 100 + static_cast<int>(random() % 400);
		// How many channels and kinds of end the round draws from.
		const size_t channelCount = 1 + random() % channels.size();
		// Picks how much of the front of the table is used: with 1 no event has an end, with more
		// the other kinds join in.
		const size_t endCount = 1 + random() % std::size(ends);
		std::vector<CChoreoEvent *> events;
		for (int i = 0; i < count; ++i)
		{
			CChoreoEvent *pEvent = scene.AllocEvent();
			pEvent->SetName(names[random() % std::size(names)]);
			const auto &channel = channels[random() % channelCount];
			pEvent->SetActor(channel.first);
			pEvent->SetChannel(channel.second);
			// One start for all, so that only ends, channels and names can decide the order.
			pEvent->SetStartTime(1.0f);
			pEvent->SetEndTime(ends[random() % endCount]);
			events.push_back(pEvent);
		}
		EXPECT_EQ(ChoreoStepOrder(events), LargeInsertionOrder(events)) << round;
	}
}

TEST(ChoreoLargeInput, OneStepStartsManyEventsOfSharedChannelsInChannelGroups)
{
	// Names fall in file order, so each event goes right after the last one of
	// its own channel, or first when its channel has none yet: the channels come
	// out last first, each in file order.
	constexpr int channelCount = 4;
	constexpr int perChannel = LARGE_INPUT_COUNT / channelCount;
	// Numbers the events by their place in the file and counts down: the first gets "n20000" and
	// the last, with c = 3 and k = 4999, gets "n00001".
	const auto nameOf = [](int c, int k) {
		char szName[16];
		snprintf(szName, sizeof(szName), "n%05d", LARGE_INPUT_COUNT - (c * perChannel + k));
		return std::string(szName);
	};
	std::string text = "actor \"a\"\n{\n";
	for (int c = 0; c < channelCount; ++c)
	{
		text += "  channel \"c" + std::to_string(c) + "\"\n  {\n";
		// Every third event is generic and the others fire triggers. The expected order does not
		// depend on this mix.
		for (int k = 0; k < perChannel; ++k)
			text += std::string("    event ") + (k % 3 ? "firetrigger" : "generic") + " \"" + nameOf(c, k) +
					"\" { time 0.05 -1 }\n";
		text += "  }\n";
	}
	text += "}\n";
	CLargeInputStartRecorder recorder;
	auto pScene = ReadScene(text.c_str(), &recorder);
	pScene->ResetPlayback(true, 0.0f, 3.0f);
	pScene->SetTime(0.0f);
	pScene->AdvanceTo(0.1f);
	std::vector<std::string> started;
	for (const CChoreoEvent *pEvent : recorder.m_Started)
		started.push_back(pEvent->GetName());
	std::vector<std::string> wanted;
	// The last channel holds the smallest names, "n05000" down to "n00001", and so comes first.
	// Within it the names still fall, because events of one channel keep their file order.
	for (int c = channelCount; c-- > 0;)
	{
		for (int k = 0; k < perChannel; ++k)
			wanted.push_back(nameOf(c, k));
	}
	EXPECT_TRUE(started == wanted);
}

TEST(ChoreoLargeInput, ManyAbsoluteTagsInOppositeOrdersAreMatchedUp)
{
	constexpr int TAG_COUNT = 100000;
	CChoreoEvent event(nullptr, GESTURE, "gesture");
	event.SetStartTime(0.0f);
	event.SetEndTime(1.0f);
	// A long shared beginning makes every comparison of two names read far.
	const std::string prefix(120, 't');
	auto name = [&prefix](int i) { return prefix + std::to_string(i); };
	for (int i = 0; i < TAG_COUNT; ++i)
	{
		// Dividing by one more than the count keeps the fractions strictly between 0 and 1, and
		// they rise so that each tag is added at the end of its list.
		const float fraction = static_cast<float>(i + 1) / (TAG_COUNT + 1);
		event.AddAbsoluteTag(PLAYBACK, name(i).c_str(), fraction, false);
		// Counts down while playback counts up, so the partner of playback tag 0 is the very last
		// shifted tag.
		event.AddAbsoluteTag(SHIFTED, name(TAG_COUNT - 1 - i).c_str(), fraction, false);
	}
	// The check also reorders the playback list, so the loop after it reads the names in the
	// shifted order and the second check finds nothing left to do.
	EXPECT_FALSE(event.ValidateAbsoluteTagOrder());
	for (int i = 0; i < TAG_COUNT; ++i)
		ASSERT_STREQ(event.GetAbsoluteTag(PLAYBACK, i)->GetName(), name(TAG_COUNT - 1 - i).c_str()) << i;
	EXPECT_TRUE(event.ValidateAbsoluteTagOrder());
}

// A playing scene asks for the position of the actor of every event it starts
// and ends; a scene of many actors, each with its events, must not pay the
// whole actor list for each one.
TEST(ChoreoLargeInput, EveryActorOfAManyActorSceneIsFoundQuickly)
{
	// Searching the list from the front each time would take about 31 billion comparisons in
	// total.
	constexpr int ACTOR_COUNT = 250000;
	ChoreoScene scene(nullptr);
	std::vector<ChoreoActor *> actors;
	for (int i = 0; i < ACTOR_COUNT; ++i)
		actors.push_back(scene.AllocActor());

	int wrong = 0;
	for (int i = 0; i < ACTOR_COUNT; ++i)
		wrong += scene.FindActorIndex(actors[static_cast<size_t>(i)]) != i ? 1 : 0;
	EXPECT_EQ(wrong, 0);
}

TEST(ChoreoLargeInput, ActorPositionsFollowEveryChangeOfTheActorList)
{
	ChoreoScene scene(nullptr);
	ChoreoActor *pA = scene.AllocActor();
	ChoreoActor *pB = scene.AllocActor();
	ChoreoActor *pC = scene.AllocActor();
	ChoreoActor stranger;
	// Asking before the first change means that positions remembered from this lookup would be out
	// of date after the swap and show up as wrong answers.
	ASSERT_EQ(scene.FindActorIndex(pC), 2);
	// The actor the fourth change allocates, declared before the table so that its rows can name it.
	ChoreoActor *pD = nullptr;
	struct Step
	{
		const char *pszChange;
		std::function<void()> change;
		// Pointers to the variables and not their values, because pD is still null when the table
		// is built and is filled only when the "alloc" step runs.
		std::vector<ChoreoActor *const *> expected;
	};
	// The steps build on each other and must stay in this order: A B C becomes C B A, then C A,
	// then C A D, and finally A D. The swap with index 7 must leave the list as it was.
	const std::vector<Step> steps = {
		{"swap", [&] { scene.SwapActors(0, 2); }, {&pC, &pB, &pA}},
		{"swap out of range", [&] { scene.SwapActors(0, 7); }, {&pC, &pB, &pA}},
		{"remove", [&] { scene.RemoveActor(pB); }, {&pC, &pA}},
		{"alloc", [&] { pD = scene.AllocActor(); }, {&pC, &pA, &pD}},
		{"delete", [&] { scene.DeleteActor(pC); }, {&pA, &pD}},
	};
	for (const Step &step : steps)
	{
		step.change();
		ASSERT_EQ(scene.GetActorCount(), static_cast<int>(step.expected.size())) << step.pszChange;
		for (size_t i = 0; i < step.expected.size(); ++i)
			EXPECT_EQ(scene.FindActorIndex(*step.expected[i]), static_cast<int>(i)) << step.pszChange;
		EXPECT_EQ(scene.FindActorIndex(&stranger), -1) << step.pszChange;
		EXPECT_EQ(scene.FindActorIndex(nullptr), -1) << step.pszChange;
	}
	// Removing an actor only takes it off the list, so pB still points to a live object here.
	EXPECT_EQ(scene.FindActorIndex(pB), -1) << "a removed actor";
	scene.RemoveActor(pA);
	scene.RemoveActor(pD);
	EXPECT_EQ(scene.FindActorIndex(pA), -1) << "an empty list";
	// The removed actors belong to the test from then on and are freed by hand. pC is left out
	// because DeleteActor has already destroyed it.
	delete pA;
	delete pB;
	delete pD;
}

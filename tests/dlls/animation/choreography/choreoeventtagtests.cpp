/*
 * Tests the tags that mark points inside an event, held as fractions of its duration and turned
 * into times through the owner's start and end. Absolute tags come in two lists, playback and
 * shifted, and a gesture uses matching pairs from both to map one time line onto the other. That
 * mapping depends on equal lists in the same order, so the tests also cover spacing the tags,
 * reordering the playback list to follow the shifted one, and rescaling.
 */
#include "choreotestscenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::unique_ptr<CChoreoEvent> MakeTagEvent(ChoreoEventType type, float start, float end)
{
	auto pEvent = std::make_unique<CChoreoEvent>(nullptr, type, "tagged");
	// The start goes first because setting the end holds it at or after the current start.
	pEvent->SetStartTime(start);
	pEvent->SetEndTime(end);
	return pEvent;
}

std::vector<float> PlaybackFractions(CChoreoEvent &event)
{
	std::vector<float> fractions;
	for (int i = 0; i < event.GetAbsoluteTagCount(PLAYBACK); ++i)
		fractions.push_back(event.GetAbsoluteTag(PLAYBACK, i)->GetFraction());
	return fractions;
}

TEST(ChoreoEventTags, TimingTagsStaySortedByFraction)
{
	CChoreoEvent event(nullptr, FLEXANIMATION, "face");
	// Added in falling order, so finding 0.2 at index 0 shows that adding a tag sorts it in.
	event.AddTimingTag("late", 0.7f, false);
	event.AddTimingTag("early", 0.2f, true);
	ASSERT_EQ(event.GetTimingTagCount(), 2);
	EXPECT_FLOAT_EQ(event.GetTimingTag(0)->GetFraction(), 0.2f);
	EXPECT_STREQ(event.GetTimingTag(0)->GetName(), "early");
	EXPECT_TRUE(event.GetTimingTag(0)->IsLocked());
	EXPECT_FLOAT_EQ(event.GetTimingTag(1)->GetFraction(), 0.7f);
	EXPECT_EQ(event.FindTimingTag("LATE"), event.GetTimingTag(1));
}

struct OverlapCase
{
	std::vector<float> before;
	std::vector<float> after;
	bool bMoved;
};

TEST(ChoreoEventTags, PreventTagOverlapKeepsPlaybackTagsApartAndInside)
{
	// In the first row the last tag comes down to 1.0 and its neighbour moves to 0.99 to keep a
	// gap of 0.01, while 0.5 is far enough away to stay. The second row needs no change and so
	// reports false.
	const OverlapCase cases[] = {
		{{0.5f, 0.995f, 1.2f}, {0.5f, 0.99f, 1.0f}, true},
		{{0.2f, 0.5f}, {0.2f, 0.5f}, false},
	};
	for (const OverlapCase &c : cases)
	{
		auto pEvent = MakeTagEvent(GESTURE, 0.0f, 2.0f);
		CChoreoEvent &event = *pEvent;
		for (size_t i = 0; i < c.before.size(); ++i)
			event.AddAbsoluteTag(PLAYBACK, ("t" + std::to_string(i)).c_str(), c.before[i]);
		EXPECT_EQ(event.PreventTagOverlap(), c.bMoved);
		const std::vector<float> after = PlaybackFractions(event);
		ASSERT_EQ(after.size(), c.after.size());
		for (size_t i = 0; i < after.size(); ++i)
			EXPECT_NEAR(after[i], c.after[i], 1e-6f) << i;
	}
}

TEST(ChoreoEventTags, RelativeAndAbsoluteTagTimesFollowTheOwner)
{
	auto pEvent = MakeTagEvent(SPEAK, 2.0f, 4.0f);
	CChoreoEvent &event = *pEvent;
	// The owner runs from 2 to 4, so the fraction 0.25 lies at 2 + 0.25 * 2 = 2.5.
	event.AddRelativeTag("word", 0.25f);
	EXPECT_FLOAT_EQ(event.FindRelativeTag("WORD")->GetStartTime(), 2.5f);
	event.RemoveRelativeTag("word");
	EXPECT_EQ(event.GetRelativeTagCount(), 0);

	event.AddAbsoluteTag(SHIFTED, "apex", 0.5f);
	ChoreoAbsoluteTag *pTag = event.FindAbsoluteTag(SHIFTED, "apex");
	EXPECT_FLOAT_EQ(pTag->GetAbsoluteTime(), 3.0f);
	// Setting a time stores it as a fraction again: (3.5 - 2) / 2 = 0.75.
	pTag->SetAbsoluteTime(3.5f);
	EXPECT_FLOAT_EQ(pTag->GetFraction(), 0.75f);
}

TEST(ChoreoEventTags, FractionSettersWithoutDurationStoreZero)
{
	// No end is set, so there is no duration to divide by. Both kinds of setter must then store 0
	// in place of the earlier 0.5.
	CChoreoEvent event(nullptr, GESTURE, "instant");
	event.SetStartTime(1.0f);
	event.AddAbsoluteTag(PLAYBACK, "apex", 0.5f);
	event.GetAbsoluteTag(PLAYBACK, 0)->SetAbsoluteTime(2.0f);
	EXPECT_FLOAT_EQ(event.GetAbsoluteTag(PLAYBACK, 0)->GetFraction(), 0.0f);
	event.AddTimingTag("blink", 0.5f, false);
	event.GetTimingTag(0)->SetEventRelativeTime(1.0f);
	EXPECT_FLOAT_EQ(event.GetTimingTag(0)->GetFraction(), 0.0f);
}

TEST(ChoreoEventTags, GestureMappingNeedsMatchingLists)
{
	auto pEvent = MakeTagEvent(GESTURE, 0.0f, 1.0f);
	CChoreoEvent &event = *pEvent;
	event.AddAbsoluteTag(PLAYBACK, "a", 0.25f);
	event.AddAbsoluteTag(PLAYBACK, "b", 0.75f);
	event.AddAbsoluteTag(SHIFTED, "a", 0.5f);
	// Two playback tags face one shifted tag, so the mapping hands the time back unchanged.
	EXPECT_FLOAT_EQ(event.MapPlaybackToShifted(0.4f), 0.4f);

	event.AddAbsoluteTag(SHIFTED, "b", 0.6f);
	event.GetAbsoluteTag(PLAYBACK, 0)->SetLinear(true);
	event.GetAbsoluteTag(PLAYBACK, 1)->SetLinear(true);
	// Linear tags join by straight lines: 0.5 is halfway between playback 0.25 and 0.75, hence
	// halfway between shifted 0.5 and 0.6.
	EXPECT_FLOAT_EQ(event.MapPlaybackToShifted(0.5f), 0.55f);
	EXPECT_FLOAT_EQ(event.MapPlaybackToShifted(0.0f), 0.0f);

	// The lists match here, but the event is a sequence and not a gesture, so its times are not
	// mapped.
	auto pOther = MakeTagEvent(SEQUENCE, 0.0f, 1.0f);
	CChoreoEvent &other = *pOther;
	other.AddAbsoluteTag(PLAYBACK, "a", 0.25f);
	other.AddAbsoluteTag(SHIFTED, "a", 0.5f);
	EXPECT_FLOAT_EQ(other.MapPlaybackToShifted(0.3f), 0.3f);
}

TEST(ChoreoEventTags, GestureMappingThroughTheSplineHitsTheTags)
{
	auto pEvent = MakeTagEvent(GESTURE, 0.0f, 1.0f);
	CChoreoEvent &event = *pEvent;
	event.AddAbsoluteTag(PLAYBACK, "a", 0.4f);
	event.AddAbsoluteTag(SHIFTED, "a", 0.2f);
	// Without the linear flag a curve joins the tags. It must still pass through the pair (0.4,
	// 0.2) in both directions and end at 1.
	EXPECT_NEAR(event.MapPlaybackToShifted(0.4f), 0.2f, 1e-5f);
	EXPECT_NEAR(event.MapShiftedToPlayback(0.2f), 0.4f, 1e-5f);
	EXPECT_NEAR(event.MapPlaybackToShifted(1.0f), 1.0f, 1e-5f);
}

TEST(ChoreoEventTags, ValidateAbsoluteTagOrderSwapsMismatchedNames)
{
	auto pEvent = MakeTagEvent(GESTURE, 0.0f, 1.0f);
	CChoreoEvent &event = *pEvent;
	event.AddAbsoluteTag(PLAYBACK, "b", 0.2f);
	event.AddAbsoluteTag(PLAYBACK, "a", 0.6f);
	event.AddAbsoluteTag(SHIFTED, "a", 0.3f);
	event.AddAbsoluteTag(SHIFTED, "b", 0.7f);
	// This call does two things: it reports that the orders differed and it rearranges the
	// playback list to follow the shifted one. That is why the same call returns true two lines
	// on.
	EXPECT_FALSE(event.ValidateAbsoluteTagOrder());
	EXPECT_STREQ(event.GetAbsoluteTag(PLAYBACK, 0)->GetName(), "a");
	EXPECT_TRUE(event.ValidateAbsoluteTagOrder());
}

TEST(ChoreoEventTags, ValidateAbsoluteTagOrderTakesTheFirstLaterPlaybackTagOfEachShiftedName)
{
	struct Case
	{
		std::vector<std::string> playback;
		std::vector<std::string> shifted;
		bool bInOrder;
		std::vector<std::string> result;
	};
	// Names compare without case, and a missing partner does not stop the rest: "x" stays where
	// "b" was wanted, yet the result is false. A surplus shifted tag, as in "b", "a" against "b",
	// "a", "c", still counts as in order. In the last row "A" is taken before "a", which shows
	// that the nearest later match wins.
	const Case cases[] = {
		{{"a", "b", "c"}, {"a", "b", "c"}, true, {"a", "b", "c"}},
		{{"c", "a", "b"}, {"a", "b", "c"}, false, {"a", "b", "c"}},
		{{"A", "b"}, {"a", "B"}, true, {"A", "b"}},
		{{"a", "x", "c"}, {"a", "b", "c"}, false, {"a", "x", "c"}},
		{{"a", "b", "a"}, {"b", "a", "a"}, false, {"b", "a", "a"}},
		{{"x", "a", "y", "a"}, {"a", "a", "x", "y"}, false, {"a", "a", "x", "y"}},
		{{"c", "b", "a"}, {"a", "b"}, false, {"a", "b", "c"}},
		{{"b", "a"}, {"b", "a", "c"}, true, {"b", "a"}},
		{{"b", "A", "a"}, {"a", "b", "a"}, false, {"A", "b", "a"}},
	};
	for (const Case &c : cases)
	{
		auto pEvent = MakeTagEvent(GESTURE, 0.0f, 1.0f);
		// Rising fractions keep the tags in the order in which the row lists them.
		for (size_t i = 0; i < c.playback.size(); ++i)
			pEvent->AddAbsoluteTag(PLAYBACK, c.playback[i].c_str(), 0.1f * static_cast<float>(i + 1));
		for (size_t i = 0; i < c.shifted.size(); ++i)
			pEvent->AddAbsoluteTag(SHIFTED, c.shifted[i].c_str(), 0.1f * static_cast<float>(i + 1));
		EXPECT_EQ(pEvent->ValidateAbsoluteTagOrder(), c.bInOrder) << c.playback.size() << " tags";
		std::vector<std::string> result;
		for (int i = 0; i < pEvent->GetAbsoluteTagCount(PLAYBACK); ++i)
			result.emplace_back(pEvent->GetAbsoluteTag(PLAYBACK, i)->GetName());
		EXPECT_EQ(result, c.result);
	}
}

TEST(ChoreoEventTags, RescaleKeepsPlaybackTagsAtTheirTimes)
{
	auto pEvent = MakeTagEvent(GESTURE, 0.0f, 2.0f);
	CChoreoEvent &event = *pEvent;
	event.AddAbsoluteTag(PLAYBACK, "apex", 0.5f);
	// The tag sits at 0.5 * 2 = 1 second. Over a new length of 4 seconds that is 0.25. The event's
	// own end stays at 2, so a caller has to set the new times itself.
	event.RescaleGestureTimes(0.0f, 4.0f);
	EXPECT_FLOAT_EQ(event.GetAbsoluteTag(PLAYBACK, 0)->GetFraction(), 0.25f);
	EXPECT_FLOAT_EQ(event.GetEndTime(), 2.0f);
}

TEST(ChoreoEventTags, EntryAndExitTagsAreFoundByFlag)
{
	auto pEvent = MakeTagEvent(GESTURE, 0.0f, 2.0f);
	CChoreoEvent &event = *pEvent;
	event.AddAbsoluteTag(PLAYBACK, "in", 0.1f);
	event.AddAbsoluteTag(PLAYBACK, "out", 0.9f);
	// Lying near the start does not make a tag an entry tag; only the flag does.
	EXPECT_EQ(event.FindEntryTag(PLAYBACK), nullptr);
	event.GetAbsoluteTag(PLAYBACK, 0)->SetEntry(true);
	event.GetAbsoluteTag(PLAYBACK, 1)->SetExit(true);
	EXPECT_STREQ(event.FindEntryTag(PLAYBACK)->GetName(), "in");
	EXPECT_STREQ(event.FindExitTag(PLAYBACK)->GetName(), "out");
}
} // namespace

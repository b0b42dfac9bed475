/*
 * Checks how a flex animation track turns its samples into values. A sample is stored as a raw
 * number from 0 to 1 and scaled into the track's range when read inside the event; outside the
 * event the raw zero value comes back. Side 0 holds the strength and side 1, used by combo tracks,
 * the balance between two sides. Tracks hang on an event, whose times limit the samples.
 */
#include "choreotestscenes.h"

#include "dlls/animation/choreography/tracks/flexanimationtrack.h"

#include <gtest/gtest.h>

namespace
{
struct TrackRange
{
	float min;
	float max;
};

// The event comes from the scene, so tests hold only a reference and free nothing.
CChoreoEvent &MakeFlexEvent(ChoreoScene &scene, float start, float end)
{
	CChoreoEvent *pEvent = scene.AllocEvent();
	pEvent->SetType(FLEXANIMATION);
	pEvent->SetStartTime(start);
	pEvent->SetEndTime(end);
	return *pEvent;
}

// The zero value is the raw number that scales to 0: for -1 to 1 it is (0 + 1) / 2 = 0.5. Outside
// the event this 0.5 is returned as it is, while inside it is scaled to -1 + 0.5 * 2 = 0. Side 1
// rests at 0.5 whatever the range.
TEST(FlexAnimationTrack, ZeroValueAndValuesOutsideTheEvent)
{
	struct Case
	{
		TrackRange range;
		float zero;
		float insideWithoutSamples;
	};
	const Case cases[] = {
		{{0.0f, 1.0f}, 0.0f, 0.0f},
		{{-1.0f, 1.0f}, 0.5f, 0.0f},
	};
	for (const Case &c : cases)
	{
		ChoreoScene scene(nullptr);
		CFlexAnimationTrack *pTrack = MakeFlexEvent(scene, 1.0f, 3.0f).AddTrack("jaw");
		pTrack->SetMin(c.range.min);
		pTrack->SetMax(c.range.max);
		EXPECT_FLOAT_EQ(pTrack->GetZeroValue(0), c.zero);
		EXPECT_FLOAT_EQ(pTrack->GetZeroValue(1), 0.5f);
		EXPECT_FLOAT_EQ(pTrack->GetValue(0.5f), c.zero) << "before the event, unscaled";
		EXPECT_FLOAT_EQ(pTrack->GetValue(4.0f), c.zero) << "after the event, unscaled";
		EXPECT_NEAR(pTrack->GetValue(2.0f), c.insideWithoutSamples, 1e-6f);
	}
}

TEST(FlexAnimationTrack, ImpliedEndsMapToZeroAndASampleOfOneToTheMaximum)
{
	ChoreoScene scene(nullptr);
	CFlexAnimationTrack *pTrack = MakeFlexEvent(scene, 0.0f, 2.0f).AddTrack("jaw");
	pTrack->SetMin(-1.0f);
	pTrack->SetMax(1.0f);
	// Scaled into -1 to 1, the raw 1.0 gives -1 + 1 * 2 = 1. Both ends of the event have no
	// samples and rest at the zero value.
	pTrack->AddSample(1.0f, 1.0f);
	EXPECT_NEAR(pTrack->GetValue(1.0f), 1.0f, 1e-5f);
	EXPECT_NEAR(pTrack->GetValue(0.0f), 0.0f, 1e-5f);
	EXPECT_NEAR(pTrack->GetValue(2.0f), 0.0f, 1e-5f);
}

// A balance of 0.5 gives both sides the full strength. Above it side 0 weakens, at 0.75 to (1 -
// 0.75) / 0.5 = 0.5; below it side 1 weakens, at 0.25 to 0.25 / 0.5 = 0.5.
TEST(FlexAnimationTrack, ComboBalanceSplitsTheSides)
{
	struct Case
	{
		float balance;
		float side0;
		float side1;
	};
	const Case cases[] = {
		{0.75f, 0.5f, 1.0f},
		{0.25f, 1.0f, 0.5f},
		{0.5f, 1.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		ChoreoScene scene(nullptr);
		CFlexAnimationTrack *pTrack = MakeFlexEvent(scene, 0.0f, 2.0f).AddTrack("smile");
		pTrack->SetMin(0.0f);
		pTrack->SetMax(1.0f);
		pTrack->SetComboType(true);
		pTrack->AddSample(1.0f, 1.0f, 0);
		pTrack->AddSample(1.0f, c.balance, 1);
		EXPECT_NEAR(pTrack->GetSideIntensity(1.0f, 0), c.side0, 1e-5f) << c.balance;
		EXPECT_NEAR(pTrack->GetSideIntensity(1.0f, 1), c.side1, 1e-5f) << c.balance;
	}
}

TEST(FlexAnimationTrack, ControllerIndexPerSide)
{
	CFlexAnimationTrack track(nullptr);
	track.SetFlexControllerIndex(4, 0);
	track.SetFlexControllerIndex(9, 1);
	// Until the track is a combo, side 1 answers with the index of side 0; the stored 9 shows up
	// once the type is set.
	EXPECT_EQ(track.GetFlexControllerIndex(1), 4);
	track.SetComboType(true);
	EXPECT_EQ(track.GetFlexControllerIndex(1), 9);
	EXPECT_STREQ(track.GetFlexControllerName(), "");
	EXPECT_FLOAT_EQ(track.GetMax(1), 1.0f);
}

TEST(FlexAnimationTrack, ShorteningTheEventDropsLateSamples)
{
	ChoreoScene scene(nullptr);
	CChoreoEvent &event = MakeFlexEvent(scene, 0.0f, 4.0f);
	CFlexAnimationTrack *pTrack = event.AddTrack("jaw");
	pTrack->SetComboType(true);
	pTrack->AddSample(3.0f, 0.5f, 0);
	pTrack->AddSample(1.0f, 0.5f, 0);
	pTrack->AddSample(3.5f, 0.5f, 1);
	// Setting the end also trims the event's tracks on both sides: 3.0 and 3.5 lie past 2.0 and
	// go, 1.0 stays.
	event.SetEndTime(2.0f);
	ASSERT_EQ(pTrack->GetSampleCount(0), 1);
	EXPECT_FLOAT_EQ(pTrack->GetSample(0)->time, 1.0f);
	EXPECT_EQ(pTrack->GetSampleCount(1), 0);
	EXPECT_EQ(pTrack->GetSample(5), nullptr);
}

TEST(FlexAnimationTrack, TracksAreFoundByNameWithoutCase)
{
	CChoreoEvent event(nullptr, FLEXANIMATION, "face");
	CFlexAnimationTrack *pJaw = event.AddTrack("Jaw");
	event.AddTrack("smile");
	EXPECT_EQ(event.FindTrack("jaw"), pJaw);
	// Later tracks move down by one, so "smile" takes index 0 and index 1 gives null.
	event.RemoveTrack(0);
	EXPECT_EQ(event.FindTrack("jaw"), nullptr);
	EXPECT_EQ(event.GetTrackCount(), 1);
	EXPECT_EQ(event.GetTrack(1), nullptr);
}
} // namespace

/*
 * Checks how an event keeps its start and end consistent, and how times land on the frame grid of
 * a scene. An end of -1 stands for an event without one and has to pass through each setter and
 * offset as it is. A real end never falls before the start: whichever setter is called, the end
 * gives way and not the start. Snapping then depends on the event type, since events of fixed
 * length must keep their duration.
 */
#include "choreotestscenes.h"

#include <gtest/gtest.h>

namespace
{
struct StartTimeCase
{
	float start;
	float end;
	float newStart;
	float expectedEnd;
};

TEST(ChoreoEventTiming, SettingTheStartRaisesAnEarlierEnd)
{
	// Moving the start to 5 lifts an end of 3 to 5 and leaves 8 alone. An end of -1 must not be
	// lifted, or the event would gain an end.
	const StartTimeCase cases[] = {
		{0.0f, 3.0f, 5.0f, 5.0f},
		{0.0f, -1.0f, 5.0f, -1.0f},
		{0.0f, 8.0f, 5.0f, 8.0f},
	};
	for (const StartTimeCase &c : cases)
	{
		CChoreoEvent event(nullptr);
		event.SetEndTime(c.end);
		event.SetStartTime(c.newStart);
		EXPECT_FLOAT_EQ(event.GetStartTime(), c.newStart);
		EXPECT_FLOAT_EQ(event.GetEndTime(), c.expectedEnd) << "end " << c.end;
	}
}

struct EndTimeCase
{
	float start;
	float newEnd;
	float expectedEnd;
	bool bHasEnd;
};

TEST(ChoreoEventTiming, SettingTheEndKeepsItAtOrAfterTheStart)
{
	// An end of 2 before the start of 3 becomes 3, while -1 is taken as it is and removes the end.
	const EndTimeCase cases[] = {
		{3.0f, 2.0f, 3.0f, true},
		{3.0f, -1.0f, -1.0f, false},
		{3.0f, 4.5f, 4.5f, true},
	};
	for (const EndTimeCase &c : cases)
	{
		CChoreoEvent event(nullptr);
		event.SetStartTime(c.start);
		event.SetEndTime(c.newEnd);
		EXPECT_FLOAT_EQ(event.GetEndTime(), c.expectedEnd) << "end " << c.newEnd;
		EXPECT_EQ(event.HasEndTime(), c.bHasEnd);
	}
}

TEST(ChoreoEventTiming, CompletionIsClampedToTheEvent)
{
	CChoreoEvent event(nullptr);
	event.SetStartTime(1.0f);
	event.SetEndTime(3.0f);
	// The middle row is (2 - 1) / (3 - 1) = 0.5; the others lie before and after the event.
	const float times[][2] = {{0.0f, 0.0f}, {2.0f, 0.5f}, {5.0f, 1.0f}};
	for (const auto &row : times)
		EXPECT_FLOAT_EQ(event.GetCompletion(row[0]), row[1]) << row[0];
}

TEST(ChoreoEventTiming, OffsetsMoveStartAndEnd)
{
	CChoreoEvent event(nullptr);
	event.SetStartTime(1.0f);
	event.SetEndTime(2.0f);
	event.OffsetTime(0.5f);
	EXPECT_FLOAT_EQ(event.GetStartTime(), 1.5f);
	EXPECT_FLOAT_EQ(event.GetEndTime(), 2.5f);
	// The start goes from 1.5 to 3.5, past the end at 2.5, so the end is raised to 3.5 as well.
	event.OffsetStartTime(2.0f);
	EXPECT_FLOAT_EQ(event.GetEndTime(), 3.5f);
	event.OffsetEndTime(1.0f);
	EXPECT_FLOAT_EQ(event.GetEndTime(), 4.5f);

	CChoreoEvent instant(nullptr);
	// Adding the offset to the -1 would give 0 and make it a real end.
	instant.OffsetTime(1.0f);
	EXPECT_FALSE(instant.HasEndTime());
	EXPECT_FLOAT_EQ(instant.GetDuration(), 0.0f);
}

TEST(ChoreoEventTiming, TypeDecidesFixedLength)
{
	CChoreoEvent event(nullptr);
	event.SetType(SPEAK);
	EXPECT_TRUE(event.IsFixedLength());
	event.SetType(GESTURE);
	EXPECT_FALSE(event.IsFixedLength());
	CChoreoEvent subscene(nullptr, SUBSCENE, "nested");
	EXPECT_TRUE(subscene.IsFixedLength());
}

struct SnapCase
{
	bool bSnap;
	int fps;
	float t;
	float expected;
};

TEST(ChoreoEventTiming, SnapTimeRoundsToTheFrameGrid)
{
	// 0.51 at 10 frames is 5.1 frames and rounds to 5, while 0.56 is 5.6 frames and rounds up to
	// 6. With snapping off the time comes back unchanged.
	const SnapCase cases[] = {
		{true, 10, 0.51f, 0.5f},
		{false, 10, 0.51f, 0.51f},
		{true, 10, 0.56f, 0.6f},
		{true, 60, 1.0f, 1.0f},
	};
	for (const SnapCase &c : cases)
	{
		ChoreoScene scene(nullptr);
		scene.SetUsingFrameSnap(c.bSnap);
		scene.SetFPS(c.fps);
		EXPECT_FLOAT_EQ(scene.SnapTime(c.t), c.expected) << c.t << " at " << c.fps;
	}
}

TEST(ChoreoEventTiming, FixedLengthEventsKeepTheirDurationWhenSnapped)
{
	ChoreoScene scene(nullptr);
	scene.SetUsingFrameSnap(true);
	scene.SetFPS(10);
	CChoreoEvent *pSpeech = scene.AllocEvent();
	pSpeech->SetType(SPEAK);
	pSpeech->SetStartTime(0.51f);
	pSpeech->SetEndTime(1.23f);
	// Only the start is snapped, from 0.51 to 0.5. The length of 0.72 is kept, so the end at 1.22
	// is off the grid.
	pSpeech->SnapTimes();
	EXPECT_FLOAT_EQ(pSpeech->GetStartTime(), 0.5f);
	EXPECT_NEAR(pSpeech->GetEndTime(), 1.22f, 1e-5f);

	CChoreoEvent *pGesture = scene.AllocEvent();
	pGesture->SetType(GESTURE);
	pGesture->SetStartTime(0.51f);
	pGesture->SetEndTime(1.23f);
	// A gesture has no fixed length, so its end is rounded by itself from 1.23 to 1.2.
	pGesture->SnapTimes();
	EXPECT_FLOAT_EQ(pGesture->GetStartTime(), 0.5f);
	EXPECT_FLOAT_EQ(pGesture->GetEndTime(), 1.2f);

	// Both ends within one frame snap to the same frame.
	pGesture->SetStartTime(1.03f);
	pGesture->SetEndTime(1.04f);
	pGesture->SnapTimes();
	EXPECT_FLOAT_EQ(pGesture->GetStartTime(), 1.0f);
	EXPECT_FLOAT_EQ(pGesture->GetEndTime(), 1.0f);
}

TEST(ChoreoEventTiming, ResetProcessingRefillsTheLoops)
{
	CChoreoEvent loop(nullptr, LOOP, "again");
	loop.SetLoopCount(3);
	loop.SetLoopsRemaining(0);
	loop.ResetProcessing();
	EXPECT_EQ(loop.GetLoopsRemaining(), 3);
	// Counts below -1 are raised to -1.
	loop.SetLoopCount(-7);
	EXPECT_EQ(loop.GetLoopCount(), -1);
}
} // namespace

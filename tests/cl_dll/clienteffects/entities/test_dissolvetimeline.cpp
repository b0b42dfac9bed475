// A dissolving entity's fades, spark sizes, flash counts and arc pacing.
#include "cl_dll/clienteffects/entities/dissolvetimeline.h"

#include <gtest/gtest.h>

namespace
{
// Darkening over the first second from a start at 10 s, the fade-out from 2 s
// for 1 s, the model fading from 1.5 s for 1 s.
DissolveTimeline TimelineFromTen()
{
	DissolveTimeline timeline;
	timeline.m_flStartTime = 10.0f;
	timeline.m_flFadeInStart = 0.0f;
	timeline.m_flFadeInLength = 1.0f;
	timeline.m_flFadeOutStart = 2.0f;
	timeline.m_flFadeOutLength = 1.0f;
	timeline.m_flFadeOutModelStart = 1.5f;
	timeline.m_flFadeOutModelLength = 1.0f;
	return timeline;
}

// One moment on the timeline, in seconds since the start, with the three fades expected there.
struct DissolveFadeCase
{
	float m_flSince;
	float m_flFadeIn;
	float m_flFadeOut;
	float m_flModelFade;
};

TEST(DissolveTimeline, FadesAlongTheTimeline)
{
	const DissolveTimeline timeline = TimelineFromTen();
	// The model's fade starts half a second before the fade-out, so the two differ in between:
	// 2.25 s in, the fade-out has used 0.25 of its second and the model's 0.75.
	const DissolveFadeCase cases[] = {
		{-1.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f},	 {0.5f, 0.5f, 1.0f, 1.0f},
		{1.0f, 1.0f, 1.0f, 1.0f},  {2.0f, 1.0f, 1.0f, 0.5f},	 {2.25f, 1.0f, 0.75f, 0.25f},
		{3.0f, 1.0f, 0.0f, 0.0f},  {3.5f, 1.0f, 0.0f, 0.0f},
	};
	for (const DissolveFadeCase &c : cases)
	{
		SCOPED_TRACE(c.m_flSince);
		const float flTime = timeline.m_flStartTime + c.m_flSince;
		EXPECT_FLOAT_EQ(DissolveFadeIn(timeline, flTime), c.m_flFadeIn);
		EXPECT_FLOAT_EQ(DissolveFadeOut(timeline, flTime), c.m_flFadeOut);
		EXPECT_FLOAT_EQ(DissolveModelFade(timeline, flTime), c.m_flModelFade);
	}
}

TEST(DissolveTimeline, ParentGreyIsHalfWayHalfASecondIn)
{
	const DissolveTimeline timeline = TimelineFromTen();
	const DissolveColorBytes half = DissolveParentColor(timeline, 10.5f);
	// Half darkened is 255 * 0.5 = 127.5, cut to a whole byte.
	EXPECT_EQ(half.m_nRGB, 127);
	EXPECT_EQ(half.m_nAlpha, 255);
	// Before the start nothing has darkened yet, so the parent keeps full white.
	const DissolveColorBytes before = DissolveParentColor(timeline, 9.0f);
	EXPECT_EQ(before.m_nRGB, 255);
	const DissolveColorBytes gone = DissolveParentColor(timeline, 13.0f);
	EXPECT_EQ(gone.m_nRGB, 0);
	EXPECT_EQ(gone.m_nAlpha, 0);
}

TEST(DissolveTimeline, FadeOutStartEndsADarkeningStillUnderWay)
{
	DissolveTimeline timeline = TimelineFromTen();
	timeline.m_flFadeInLength = 4.0f;
	EXPECT_FLOAT_EQ(DissolveFadeIn(timeline, 11.0f), 0.25f);
	// Exactly at the fade-out's start the darkening still follows its own length, 2 s of 4.
	EXPECT_FLOAT_EQ(DissolveFadeIn(timeline, 12.0f), 0.5f);
	// By length alone this would be 2.5 / 4 = 0.625; once past the fade-out's start the darkening
	// counts as finished.
	EXPECT_FLOAT_EQ(DissolveFadeIn(timeline, 12.5f), 1.0f);
}

TEST(DissolveTimeline, ClientSideTimelineWithoutLengthsDropsAtOnce)
{
	// Only the start and the fade-out's start are set. The lengths left alone act as zero, so each
	// fade is a step and not a ramp, and must not divide by its length.
	DissolveTimeline timeline;
	timeline.m_flStartTime = 4.0f;
	timeline.m_flFadeOutStart = 1.0f;
	EXPECT_FLOAT_EQ(DissolveFadeOut(timeline, 5.0f), 1.0f);
	// The drop comes just after the fade-out's start; at the start itself, one line up, the value
	// is still full.
	EXPECT_FLOAT_EQ(DissolveFadeOut(timeline, 5.01f), 0.0f);
	EXPECT_FLOAT_EQ(DissolveSparkScale(timeline, 4.01f), 1.0f);
	EXPECT_FLOAT_EQ(DissolveSparkScale(timeline, 4.0f), 0.75f);
	EXPECT_FLOAT_EQ(DissolveModelFade(timeline, 4.01f), 0.0f);
}

TEST(DissolveTimeline, SparkScaleStaysBetweenThreeQuartersAndOne)
{
	// The scale is the time since the start over the fade-out's length, held between 0.75 and 1.
	// With a length of 4, 3.2 s give 0.8, while 0 s and 10 s land on the two limits.
	DissolveTimeline timeline = TimelineFromTen();
	timeline.m_flFadeOutLength = 4.0f;
	EXPECT_FLOAT_EQ(DissolveSparkScale(timeline, 10.0f), 0.75f);
	EXPECT_FLOAT_EQ(DissolveSparkScale(timeline, 13.2f), 0.8f);
	EXPECT_FLOAT_EQ(DissolveSparkScale(timeline, 20.0f), 1.0f);
}

struct DissolveModelFadeCase
{
	float m_flModelFade;
	int m_nFlashes;
	float m_flSkew;
};

TEST(DissolveTimeline, ModelFadeSetsFlashesAndSkew)
{
	// The rows fit the whole part of 3 * fade for the flashes and 32 * fade - 24 for the skew: 0.7
	// gives 2.1, so 2 flashes, and 22.4 - 24 = -1.6.
	const DissolveModelFadeCase cases[] = {
		{1.0f, 3, 8.0f}, {0.7f, 2, -1.6f}, {0.5f, 1, -8.0f}, {0.3f, 0, -14.4f}, {0.0f, 0, -24.0f},
	};
	for (const DissolveModelFadeCase &c : cases)
	{
		SCOPED_TRACE(c.m_flModelFade);
		EXPECT_EQ(DissolveFlashCount(c.m_flModelFade), c.m_nFlashes);
		EXPECT_NEAR(DissolveSparkSkew(c.m_flModelFade), c.m_flSkew, 1e-5f);
	}
}

TEST(DissolveTimeline, ArcsComeFasterTowardTheFadeOut)
{
	// The window runs from the start to the fade-out's start, here 10 s to 12 s. The share of it
	// still left moves the delay from the longest to the shortest.
	const DissolveTimeline timeline = TimelineFromTen();
	EXPECT_FLOAT_EQ(DissolveArcDelay(timeline, 10.0f, DISSOLVE_KIND_FAST_ARCS), 0.4f);
	EXPECT_FLOAT_EQ(DissolveArcDelay(timeline, 12.0f, DISSOLVE_KIND_FAST_ARCS), 0.03f);
	// A quarter of the fade-out window left: eased to 3/16 - 2/64.
	EXPECT_FLOAT_EQ(DissolveArcDelay(timeline, 11.5f, DISSOLVE_KIND_FAST_ARCS), 0.03f + 0.37f * 0.15625f);
	EXPECT_FLOAT_EQ(DissolveArcDelay(timeline, 10.0f, DISSOLVE_KIND_SLOW_ARCS), 1.0f);
	// Past the window the share left would be negative; the delay stays at its shortest.
	EXPECT_FLOAT_EQ(DissolveArcDelay(timeline, 12.5f, DISSOLVE_KIND_SLOW_ARCS), 0.3f);
}

TEST(DissolveTimeline, ArcDelayWithoutAFadeOutWindowIsTheShortest)
{
	DissolveTimeline timeline = TimelineFromTen();
	// A window of zero length has no share to work out, and a negative one would turn it round, so
	// both go straight to the shortest delay.
	for (const float flStart : {0.0f, -3.0f})
	{
		timeline.m_flFadeOutStart = flStart;
		EXPECT_FLOAT_EQ(DissolveArcDelay(timeline, 10.0f, DISSOLVE_KIND_FAST_ARCS), 0.03f);
	}
}
} // namespace

/*
 * Covers the intensity ramp of an event: trimming and sorting its samples, and reading the curve
 * between them. Sample times count from the start of the event, and a resort both orders them and
 * drops those outside its duration. The intensity read back is the event's own ramp scaled by the
 * ramp of its scene, if it has one.
 */
#include "choreotestscenes.h"

#include "dlls/animation/choreography/events/choreosample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct RampTrimCase
{
	float sampleTime;
	bool bKept;
};

TEST(ChoreoEventRamp, ResortDropsSamplesOutsideTheEvent)
{
	// The event lasts 3 - 1 = 2 seconds. A sample at 2.005 is within the small tolerance past the
	// end, one at 2.02 is not, and a negative time lies before the start.
	const RampTrimCase cases[] = {
		{2.005f, true},
		{2.02f, false},
		{-0.1f, false},
		{1.0f, true},
	};
	for (const RampTrimCase &c : cases)
	{
		CChoreoEvent event(nullptr, GESTURE, "ramped");
		event.SetStartTime(1.0f);
		event.SetEndTime(3.0f);
		event.AddRamp(c.sampleTime, 0.5f);
		event.ResortRamp();
		EXPECT_EQ(event.GetRampCount(), c.bKept ? 1 : 0) << c.sampleTime;
	}
}

TEST(ChoreoEventRamp, ResortOrdersByTime)
{
	CChoreoEvent event(nullptr, GESTURE, "ramped");
	event.SetEndTime(2.0f);
	event.AddRamp(1.5f, 0.2f);
	event.AddRamp(0.5f, 0.8f);
	event.ResortRamp();
	EXPECT_FLOAT_EQ(event.GetRamp(0)->time, 0.5f);
	EXPECT_FLOAT_EQ(event.GetRamp(1)->time, 1.5f);
	EXPECT_EQ(event.GetRamp(2), nullptr);
}

TEST(ChoreoEventRamp, SamplesSortByTimeKeepingTiesInOrderAndTimesThatAreNoNumberLast)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// The first number of each pair only identifies the sample, the second is its time. Time 0.5
	// puts sample 4 first, the tie at 2.0 keeps 2 before 5, and the NaN times follow as 1 and 3.
	ChoreoSampleList samples = {{1.0f, nan}, {2.0f, 2.0f}, {3.0f, nan}, {4.0f, 0.5f}, {5.0f, 2.0f}};
	ChoreoSortSamples(samples);
	const float values[] = {4.0f, 2.0f, 5.0f, 1.0f, 3.0f};
	ASSERT_EQ(samples.size(), std::size(values));
	for (size_t i = 0; i < samples.size(); ++i)
		EXPECT_EQ(samples[i].value, values[i]) << i;
	EXPECT_TRUE(std::isnan(samples[3].time) && std::isnan(samples[4].time));
	// A NaN must not be less than itself, or the comparison would be no valid ordering for a sort.
	EXPECT_FALSE(ChoreoTimeLess(nan, nan));
}

TEST(ChoreoEventRamp, IntensityWithoutSamplesOrEnd)
{
	ChoreoScene scene(nullptr);
	CChoreoEvent *pEvent = scene.AllocEvent();
	pEvent->SetEndTime(2.0f);
	EXPECT_FLOAT_EQ(pEvent->GetIntensity(1.0f), 1.0f);
	EXPECT_FLOAT_EQ(pEvent->GetRampValue(1.0f), 0.0f);
	// A negative end means no end, which takes the intensity from 1 to 0.
	pEvent->SetEndTime(-1.0f);
	EXPECT_FLOAT_EQ(pEvent->GetIntensity(1.0f), 0.0f);
}

TEST(ChoreoEventRamp, IntensityPassesThroughTheSamples)
{
	CChoreoEvent event(nullptr, GESTURE, "ramped");
	event.SetEndTime(2.0f);
	event.AddRamp(0.5f, 1.0f);
	event.AddRamp(1.5f, 1.0f);
	EXPECT_NEAR(event.GetIntensity(0.5f), 1.0f, 1e-5f);
	EXPECT_NEAR(event.GetIntensity(1.5f), 1.0f, 1e-5f);
	EXPECT_NEAR(event.GetIntensity(0.0f), 0.0f, 1e-5f);
	EXPECT_NEAR(event.GetIntensity(2.0f), 0.0f, 1e-5f);
	// Only the range is checked, since the exact value between samples depends on the curve.
	const float middle = event.GetIntensity(1.0f);
	EXPECT_GE(middle, 0.0f);
	EXPECT_LE(middle, 1.0f);
}

TEST(ChoreoEventRamp, SceneRampScalesEveryEvent)
{
	ChoreoScene scene(nullptr);
	EXPECT_FLOAT_EQ(scene.GetSceneRampValue(0.5f), 1.0f);
	CChoreoEvent *pEvent = scene.AllocEvent();
	pEvent->SetEndTime(2.0f);
	// The event has no samples of its own and so counts as 1, which leaves 1 * 0.5 = 0.5.
	scene.AddSceneRamp(1.0f, 0.5f);
	EXPECT_NEAR(scene.GetSceneRampValue(1.0f), 0.5f, 1e-5f);
	EXPECT_NEAR(pEvent->GetIntensity(1.0f), 0.5f, 1e-5f);
}
} // namespace

// The AI's timers and stopwatches against the server clock.
#include "dlls/ai/ai_simtimer.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"

#include <gtest/gtest.h>

namespace
{
// Gives the timers a clock that the tests set by hand: g_pFrameState points at the fixture's own
// globals during a test and goes back to null before they are destroyed.
class AISimTimerTest : public ::testing::Test
{
protected:
	void SetUp() override { g_pFrameState = &m_Globals; }
	void TearDown() override { g_pFrameState = nullptr; }
	void At(float time) { m_Globals.m_flCurTime = time; }

	CServerFrameState m_Globals;
};

TEST_F(AISimTimerTest, ATimerIsDueWithinAThousandthOfASecond)
{
	CSimpleSimTimer timer;
	At(10.0f);
	EXPECT_TRUE(timer.Expired());
	timer.Set(2.0f);
	// Set at 10 for 2 seconds, the timer is due at 12. At 11.9985 the 0.0015 left is over the
	// thousandth allowed; at 11.9995 the 0.0005 left is within it.
	At(11.9985f);
	EXPECT_FALSE(timer.Expired());
	EXPECT_NEAR(timer.GetRemaining(), 0.0015f, 1e-4f);
	At(11.9995f);
	EXPECT_TRUE(timer.Expired());
	At(13.0f);
	EXPECT_EQ(timer.GetRemaining(), 0.0f);
	timer.Set(5.0f);
	timer.Force();
	EXPECT_TRUE(timer.Expired());
}

TEST_F(AISimTimerTest, AnIntervalTimerStartsExpiredOrRunning)
{
	At(4.0f);
	CSimTimer expired(3.0f, true);
	EXPECT_TRUE(expired.Expired());
	CSimTimer running(3.0f, false);
	EXPECT_FALSE(running.Expired());
	At(7.0f);
	EXPECT_TRUE(running.Expired());
	running.Reset();
	EXPECT_FLOAT_EQ(running.GetRemaining(), 3.0f);
}

TEST_F(AISimTimerTest, AStopwatchThatNeverRanNeverExpires)
{
	CStopwatch watch(1.0f);
	// Floats are a sixteenth apart at a million, so the second added below is still exact.
	At(1.0e6f);
	EXPECT_FALSE(watch.IsRunning());
	EXPECT_FALSE(watch.Expired());
	watch.Start();
	EXPECT_FALSE(watch.Expired());
	At(1.0e6f + 1.0f);
	EXPECT_TRUE(watch.Expired());
	watch.Stop();
	EXPECT_FALSE(watch.Expired());
}

TEST_F(AISimTimerTest, ARandomStopwatchRunsItsRange)
{
	At(20.0f);
	CRandStopwatch watch;
	// A second argument of 0 leaves no spread: the run ends at 20 + 3 = 23.
	watch.Start(3.0f, 0.0f);
	At(22.99f);
	EXPECT_FALSE(watch.Expired());
	At(23.0f);
	EXPECT_TRUE(watch.Expired());

	watch.SetRange(1.0f, 2.0f);
	// The interval is drawn anew at each start, hence twenty tries. The clock still stands at 23,
	// so 1 to 2 seconds give 24 to 25.
	for (int i = 0; i < 20; ++i)
	{
		watch.Start();
		EXPECT_GE(watch.GetNext(), 24.0f);
		EXPECT_LE(watch.GetNext(), 25.0f);
	}

	CRandSimTimer timer(0.75f, 2.0f);
	timer.Reset();
	EXPECT_GE(timer.GetRemaining(), 0.75f);
	EXPECT_LE(timer.GetRemaining(), 2.0f);
}
} // namespace

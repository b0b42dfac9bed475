// The fixed-rate ticker: the first tick at once after a restart, then one per
// interval of frame time however the frames fall; no tick without an interval
// or for a frame time that is not a number, and no more than a frame may give.
#include "cl_dll/clientframework/util/fixedrateticker.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(FixedRateTickerTest, TicksOncePerIntervalOfFrameTime)
{
	CFixedRateTicker ticker;
	EXPECT_EQ(ticker.Advance(1.0f), 0) << "no interval yet";
	ticker.Restart(1.0f / 32.0f);
	struct Frame
	{
		float m_flTime;
		int m_nTicks;
	};
	// Due at 0, 1/32, 2/32, 3/32 and 4/32 s: the frames end at 0.015, 0.03 and 0.13 s.
	for (const Frame &frame : {Frame{0.015f, 1}, Frame{0.015f, 0}, Frame{0.1f, 4}, Frame{0.0f, 0}})
		EXPECT_EQ(ticker.Advance(frame.m_flTime), frame.m_nTicks) << frame.m_flTime;
	EXPECT_NEAR(ticker.TimeLeft(), 5.0f / 32.0f - 0.13f, 1e-5f);
}

TEST(FixedRateTickerTest, AFrameGivesAtMostItsShareOfTicksAndANonNumberNone)
{
	CFixedRateTicker ticker;
	ticker.Restart(1.0f / 32.0f);
	EXPECT_EQ(ticker.Advance(std::numeric_limits<float>::infinity()), 0);
	EXPECT_EQ(ticker.Advance(std::numeric_limits<float>::quiet_NaN()), 0);
	EXPECT_EQ(ticker.Advance(1.0e9f), CFixedRateTicker::MAX_TICKS_PER_FRAME);
	EXPECT_FLOAT_EQ(ticker.TimeLeft(), 1.0f / 32.0f) << "the rest of the long frame is dropped";
	ticker.Restart(0.0f);
	EXPECT_EQ(ticker.Advance(1.0f), 0);
}
} // namespace

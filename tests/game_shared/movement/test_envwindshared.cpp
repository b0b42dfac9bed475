// The shared wind simulation at clocks a float can no longer step: a start
// time from the network or a level clock restored from a save may lie so far
// from 0 that adding a step leaves it where it was. The movement tests link
// the shared code as the server builds it, the wind included.
#include "game_shared/effects/envwindshared.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Seconds a catch-up may take before the child counts as stuck.
constexpr unsigned int STUCK_SECONDS = 20;

struct FarClock_t
{
	float m_flStart;
	float m_flTime;
};

// 0.1 s no longer moves a float past 2^21, 10 s no longer past 2^28.
constexpr FarClock_t FAR_CLOCKS[] = {
	{3.0e6f, 3.0e6f + 1.0f}, {1.0e9f, 1.0e9f + 1000.0f}, {-1.0e30f, 100.0f}, {-INFINITY, 100.0f},
};

void PrepareGustingWind(CEnvWindShared &wind, float start)
{
	wind.m_iMinWind = 10;
	wind.m_iMaxWind = 20;
	wind.m_iMinGust = 30;
	wind.m_iMaxGust = 40;
	wind.m_iGustDirChange = 20;
	wind.ClampKeys();
	wind.Init(1, 7, start, 90, 0.0f);
}

void VariationSamplingEnds()
{
	alarm(STUCK_SECONDS);
	for (const FarClock_t &clock : FAR_CLOCKS)
	{
		CEnvWindShared wind;
		PrepareGustingWind(wind, clock.m_flStart);
		wind.UpdateWindVariation(clock.m_flTime);
		wind.UpdateWindVariation(clock.m_flTime + 1.0f);
	}
	std::exit(0);
}

void WindThinkEnds()
{
	alarm(STUCK_SECONDS);
	for (const FarClock_t &clock : FAR_CLOCKS)
	{
		CEnvWindShared wind;
		PrepareGustingWind(wind, clock.m_flStart);
		for (int think = 0; think < 3; ++think)
		{
			if (wind.WindThink(clock.m_flTime + static_cast<float>(think)) != CEnvWindShared::THINK_INTERVAL)
				std::exit(1);
		}
		Vector velocity;
		GetCurrentWindVelocity(0.0f, velocity);
		if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
			std::exit(2);
	}
	std::exit(0);
}
} // namespace

TEST(SharedWindTest, VariationSamplingEndsWhereTheClockCanNoLongerStep)
{
	EXPECT_EXIT(VariationSamplingEnds(), ::testing::ExitedWithCode(0), "");
}

TEST(SharedWindTest, AThinkEndsWhereTheClockCanNoLongerStep)
{
	EXPECT_EXIT(WindThinkEnds(), ::testing::ExitedWithCode(0), "");
}

// The wind: gusts and calms drawn from one seed, speeds that rise and fall at
// fixed rates, directions kept in 0..359, the same wind at the same time
// however often it is thought, and "env_wind" running it every tick.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/envwind.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/effects/envwindshared.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <string>

namespace
{
// The tests fill this by position, so the order of the fields matters: {10, 10, 50, 50, 3, 0, 0}
// means wind 10 to 10, gusts 50 to 50, a minimum delay of 3, a maximum of 0 and no change of
// direction.
struct WindKeys_t
{
	int m_iMinWind = 0;
	int m_iMaxWind = 0;
	int m_iMinGust = 0;
	int m_iMaxGust = 0;
	float m_flMinGustDelay = 0.0f;
	float m_flMaxGustDelay = 0.0f;
	int m_iGustDirChange = 0;
};

void SetKeys(CEnvWindShared &wind, const WindKeys_t &keys)
{
	wind.m_iMinWind = keys.m_iMinWind;
	wind.m_iMaxWind = keys.m_iMaxWind;
	wind.m_iMinGust = keys.m_iMinGust;
	wind.m_iMaxGust = keys.m_iMaxGust;
	wind.m_flMinGustDelay = keys.m_flMinGustDelay;
	wind.m_flMaxGustDelay = keys.m_flMaxGustDelay;
	wind.m_iGustDirChange = keys.m_iGustDirChange;
}

// Reads the wind shared by the whole program, not that of one object, so it answers with what the
// latest WindThink left there.
Vector WindNow()
{
	Vector velocity;
	GetCurrentWindVelocity(0.0f, velocity);
	return velocity;
}

class WindTest : public ::testing::Test
{
protected:
	// The wind velocity lives outside the fixture, so it is cleared on both sides of a test;
	// otherwise one test's wind would blow into the next.
	void SetUp() override { ResetWindVelocity(); }
	void TearDown() override { ResetWindVelocity(); }
};
} // namespace

TEST_F(WindTest, WithAllKeysZeroTheWindStaysStill)
{
	CEnvWindShared wind;
	wind.Init(1, 0, 0.015f, 90, 0.0f);
	for (float t = 0.0f; t < 40.0f; t += 0.5f)
	{
		wind.WindThink(t);
		EXPECT_EQ(wind.m_flWindSpeed, 0.0f) << t;
		const Vector velocity = WindNow();
		EXPECT_EQ(velocity.x, 0.0f);
		EXPECT_EQ(velocity.y, 0.0f);
		EXPECT_EQ(velocity.z, 0.0f);
	}
}

TEST_F(WindTest, ASpeedRisesAt150AndFallsAt500UnitsASecond)
{
	CEnvWindShared wind;
	wind.Init(1, 0, 0.0f, 0, 0.0f);
	// Puts the wind by hand into a calm that lasts until 100, past every think below, so no event
	// picks a new target and the ramp is tested alone.
	wind.m_bInGust = false;
	wind.m_flNextEventTime = 100.0f;
	wind.m_flTargetSpeed = 300.0f;
	wind.WindThink(1.0f);
	EXPECT_FLOAT_EQ(wind.m_flWindSpeed, 150.0f);
	// At 150 units a second, 300 is reached at exactly 2 seconds; the think at 5 seconds then
	// shows that the speed holds there and does not overshoot.
	wind.WindThink((300.0f - 0.0f) / 150.0f);
	EXPECT_FLOAT_EQ(wind.m_flWindSpeed, 300.0f);
	wind.WindThink(5.0f);
	EXPECT_FLOAT_EQ(wind.m_flWindSpeed, 300.0f);
	wind.m_flTargetSpeed = 0.0f;
	// Half a second at 500 units a second takes off 250, so 300 falls to 50. The next half second
	// would take it below zero, but it stops at the target.
	wind.WindThink(5.5f);
	EXPECT_FLOAT_EQ(wind.m_flWindSpeed, 50.0f);
	wind.WindThink(6.0f);
	EXPECT_FLOAT_EQ(wind.m_flWindSpeed, 0.0f);
}

TEST_F(WindTest, DirectionsWrapIntoWholeDegrees)
{
	struct Case
	{
		int m_iDirection;
		int m_iExpected;
	};
	// In C++ the remainder of a negative number is negative or zero, so 360 has to be added below
	// zero: INT_MIN % 360 is -128 and becomes 232, while -360 leaves 0 and must stay 0, not turn
	// into 360.
	const Case cases[] = {{5 - 10, 355}, {1, 1}, {90, 90}, {359, 359}, {360, 0}, {350 + 20, 10}, {-360, 0},
						  {INT_MAX, INT_MAX % 360}, {INT_MIN, 360 + INT_MIN % 360}};
	for (const Case &c : cases)
		EXPECT_EQ(WindDirectionWrap(c.m_iDirection), c.m_iExpected) << c.m_iDirection;
}

TEST_F(WindTest, GustsLastTenSecondsAndCalmsTheMinimumDelayWithoutARandomPart)
{
	CEnvWindShared wind;
	SetKeys(wind, {10, 10, 50, 50, 3.0f, 0.0f, 0});
	wind.Init(1, 7, 0.0f, 0, 0.0f);
	// The event due at the start begins a calm of 3 seconds. Its end is counted from the event's
	// own time and not from the think, hence 3.0 and not 3.001; the gust then ends at 3 + 10 = 13.
	wind.WindThink(0.001f);
	EXPECT_FALSE(wind.m_bInGust);
	EXPECT_FLOAT_EQ(wind.m_flNextEventTime, 3.0f);
	wind.WindThink(3.001f);
	EXPECT_TRUE(wind.m_bInGust);
	EXPECT_FLOAT_EQ(wind.m_flNextEventTime, 13.0f);
	EXPECT_FLOAT_EQ(wind.m_flTargetSpeed, 50.0f);
}

TEST_F(WindTest, NegativeGustDelaysCountAsZeroSoTheWindCatchesUp)
{
	CEnvWindShared wind;
	// A gust adds ten seconds to the event time, and a calm of -50 would take back more than that,
	// so catching up to a later time could never finish. Clamping to zero prevents it.
	SetKeys(wind, {0, 20, 30, 60, -50.0f, -20.0f, 45});
	wind.ClampKeys();
	EXPECT_EQ(wind.m_flMinGustDelay, 0.0f);
	EXPECT_EQ(wind.m_flMaxGustDelay, 0.0f);
	CEnvWindShared wild;
	// NaN compares false with every number, so a plain "less than zero" test would let it through;
	// it has to come out as 0 as well.
	SetKeys(wild, {0, 0, 0, 0, std::nanf(""), 2.0f, 2147483647});
	wild.ClampKeys();
	EXPECT_EQ(wild.m_flMinGustDelay, 0.0f);
	EXPECT_EQ(wild.m_iGustDirChange, 360);
	EXPECT_EQ(WindDirectionFromYaw(std::nanf("")), 0);
	// Two full turns come off 725.5, and the 5.5 left is cut to 5.
	EXPECT_EQ(WindDirectionFromYaw(725.5f), 5);
	wind.Init(1, 3, 0.0f, 0, 0.0f);
	// One think 100 seconds after the start has to work through every gust and calm in between
	// before it returns.
	wind.WindThink(100.0f);
	EXPECT_GE(wind.m_flNextEventTime, 100.0f);
	EXPECT_GE(wind.m_iWindDir, 0);
	EXPECT_LE(wind.m_iWindDir, 359);
}

TEST_F(WindTest, TheSameSeedGivesTheSameWindAtAnyThinkRate)
{
	const WindKeys_t keys{5, 40, 60, 200, 1.0f, 4.0f, 90};
	CEnvWindShared fast;
	CEnvWindShared slow;
	SetKeys(fast, keys);
	SetKeys(slow, keys);
	// The two winds differ in the first argument and share the seed 1234, so the draws must depend
	// on the seed alone.
	fast.Init(1, 1234, 0.015f, 30, 0.0f);
	slow.Init(2, 1234, 0.015f, 30, 0.0f);
	int nFastThinks = 0;
	for (int nSlowThink = 1; nSlowThink <= 600; ++nSlowThink)
	{
		const float time = nSlowThink / 10.0f;
		// The fast wind thinks at each 1/66 second before the slow one's time, then at that time
		// too. For 0.1 that is six extra thinks, since 6/66 is below 0.1 and 7/66 is above it.
		for (; (nFastThinks + 1) / 66.0f < time; ++nFastThinks)
			fast.WindThink((nFastThinks + 1) / 66.0f);
		fast.WindThink(time);
		// Both winds write the same shared velocity, so the fast one's result must be copied
		// before the slow one thinks.
		const Vector fastWind = WindNow();
		slow.WindThink(time);
		const Vector slowWind = WindNow();
		// Once the directions part, every later comparison would fail too, so the test ends at the
		// first difference.
		ASSERT_EQ(fast.m_iWindDir, slow.m_iWindDir) << time;
		EXPECT_NEAR(fastWind.x, slowWind.x, 0.01f) << time;
		EXPECT_NEAR(fastWind.y, slowWind.y, 0.01f) << time;
		EXPECT_EQ(fastWind.z, 0.0f);
	}
	EXPECT_GT(fast.m_flWindSpeed, 0.0f);
}

class EnvWindTest : public EntityTest
{
};

TEST_F(EnvWindTest, TheEntityStartsFromItsYawAndThinksEveryTick)
{
	auto *pWind = static_cast<CEnvWind *>(CreateEntityByName("env_wind"));
	ASSERT_NE(pWind, nullptr);
	pWind->KeyValue("angles", "0 90 0");
	pWind->KeyValue("maxgust", "80");
	pWind->KeyValue("mingustdelay", "-5");
	pWind->Spawn();
	EXPECT_EQ(pWind->m_EnvWindShared.m_iMaxGust, 80);
	EXPECT_EQ(pWind->m_EnvWindShared.m_flMinGustDelay, 0.0f);
	EXPECT_EQ(pWind->m_EnvWindShared.m_iInitialWindDir, 90);
	EXPECT_EQ(pWind->m_EnvWindShared.m_flStartTime, m_Globals.m_flFrameTime);
	EXPECT_TRUE(pWind->IsEffectActive(EF_HIDDEN));
	// The think is called directly, and it must ask for the very next tick to keep the wind
	// running.
	pWind->WindThink();
	EXPECT_EQ(pWind->GetNextThinkTick(), CurrentTick() + 1);
}

// "env_gunfire": shots at the rate of fire in bursts of the given sizes with
// pauses between them, spread only for the cones it knows, nothing while
// disabled or without a usable rate of fire, and no more once the target is gone.
#include "../effectsplayerfixture.h"

#include "dlls/effects/emitters/envgunfire.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/tempentcapture.h"
#include "dlls/entities/util/util.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Fires a gun at a target named "wall" without a running game loop. MakeGun creates both, and Run
// jumps the clock from one scheduled think to the next, calls ShootThink and notes the time
// whenever the capture has grown. The capture lives as long as the test, so checks compare its
// size before and after a step.
class EnvGunfireTest : public EffectsPlayerTest
{
protected:
	CEnvGunfire *MakeGun(std::vector<std::pair<const char *, const char *>> keys)
	{
		// The target comes first so that it exists under its name by the time the gun is
		// activated.
		auto *pTarget = CreateEntityByName("info_target");
		pTarget->KeyValue("targetname", "wall");
		pTarget->KeyValue("origin", "100 0 0");
		pTarget->Spawn();
		auto *pGun = static_cast<CEnvGunfire *>(CreateEntityByName("env_gunfire"));
		pGun->KeyValue("target", "wall");
		for (const auto &[pszKey, pszValue] : keys)
			pGun->KeyValue(pszKey, pszValue);
		pGun->Spawn();
		pGun->Activate();
		m_pTarget = pTarget;
		return pGun;
	}
	// Runs the gun's thinks over the seconds; returns the times it shot at.
	std::vector<float> Run(CEnvGunfire *pGun, float seconds)
	{
		std::vector<float> shots;
		const float end = m_Globals.m_flCurTime + seconds;
		// The loop ends when the gun has no think pending or the next one lies beyond the span.
		// Only the current time is moved; the tick count stays where it was.
		while (pGun->GetNextThink() > 0.0f && pGun->GetNextThink() <= end)
		{
			m_Globals.m_flCurTime = pGun->GetNextThink();
			const size_t before = m_Capture.Effects().size();
			pGun->ShootThink();
			if (m_Capture.Effects().size() > before)
				shots.push_back(m_Globals.m_flCurTime);
		}
		return shots;
	}
	CTempEntCapture m_Capture;
	CBaseEntity *m_pTarget = nullptr;
};
} // namespace

TEST_F(EnvGunfireTest, BurstsOfThreeAtTenShotsASecondWithPausesBetween)
{
	AddPlayers(1);
	CEnvGunfire *pGun = MakeGun({{"rateoffire", "10"}, {"minburstsize", "3"}, {"maxburstsize", "3"},
								 {"minburstdelay", "1"}, {"maxburstdelay", "1"}});
	EXPECT_FLOAT_EQ(pGun->m_flRateOfFire, 0.1f);
	const float start = m_Globals.m_flCurTime;
	const std::vector<float> shots = Run(pGun, 2.5f);
	// Each wait ends on the first tick at or after it.
	const int expectedTicks[] = {0, 7, 14, 81, 88, 95, 162};
	ASSERT_EQ(shots.size(), std::size(expectedTicks));
	for (size_t i = 0; i < shots.size(); ++i)
		EXPECT_EQ(std::lround((shots[i] - start) / m_Globals.m_flIntervalPerTick), expectedTicks[i]) << i;
	const dispatchedeffect_t &tracer = m_Capture.Effects().front();
	EXPECT_EQ(tracer.m_strName, "Tracer");
	EXPECT_EQ(tracer.m_data.m_flScale, CEnvGunfire::TRACER_SPEED);
	EXPECT_NEAR(tracer.m_data.m_vOrigin.x, 100.0f, 0.01f) << "no spread: the tracer ends at the target";
}

TEST_F(EnvGunfireTest, BurstsOfSizeZeroStillPause)
{
	AddPlayers(1);
	// No burst size is given, so each shot is followed by the full pause. Shots fall on ticks 0,
	// 67 and 134, the last at 2.01 s, just inside the 2.05 s run.
	CEnvGunfire *pGun = MakeGun({{"rateoffire", "10"}, {"minburstdelay", "1"}, {"maxburstdelay", "1"}});
	const std::vector<float> shots = Run(pGun, 2.05f);
	EXPECT_EQ(shots.size(), 3u);
}

TEST_F(EnvGunfireTest, ARateOfFireOfZeroOrLessKeepsTheGunOff)
{
	for (const char *pszRate : {"0", "-5"})
	{
		CEnvGunfire *pGun = MakeGun({{"rateoffire", pszRate}, {"minburstsize", "3"}, {"maxburstsize", "3"}});
		// The clock starts at 1.5 s, so a pending think has a time above zero and a gun without
		// one does not. Enabling must not start a gun whose rate is unusable.
		EXPECT_FALSE(pGun->GetNextThink() > 0.0f) << pszRate;
		pGun->AcceptInput("Enable", nullptr, nullptr, variant_t(), 0);
		EXPECT_FALSE(pGun->GetNextThink() > 0.0f) << pszRate;
	}
}

TEST_F(EnvGunfireTest, ADisabledGunWaitsForEnable)
{
	CEnvGunfire *pGun = MakeGun({{"rateoffire", "10"}, {"startdisabled", "1"}});
	EXPECT_FALSE(pGun->GetNextThink() > 0.0f);
	pGun->AcceptInput("Enable", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(pGun->GetNextThink() >= 0.0f);
	pGun->AcceptInput("Disable", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pGun->GetNextThink() > 0.0f);
}

TEST_F(EnvGunfireTest, OnlyTheKnownConesSpread)
{
	// The spread is the sine of half the cone's angle: for 10 degrees, sin(5) = 0.08716. An angle
	// outside the known ones, such as 7, gives no spread and is not rounded to a neighbour.
	const std::pair<int, float> cases[] = {{1, 0.00873f}, {5, 0.04362f}, {10, 0.08716f}, {15, 0.13053f}, {7, 0.0f},
										   {0, 0.0f}, {-1, 0.0f}};
	for (const auto &[degrees, spread] : cases)
	{
		const Vector vec = GunfireSpread(degrees);
		EXPECT_EQ(vec.x, spread) << degrees;
		EXPECT_EQ(vec.z, spread) << degrees;
	}
}

TEST_F(EnvGunfireTest, TheGunStopsWhenItsTargetIsGone)
{
	AddPlayers(1);
	CEnvGunfire *pGun = MakeGun({{"rateoffire", "10"}, {"minburstsize", "5"}, {"maxburstsize", "5"}});
	// This run covers the first shot only, as the second is due after 7 ticks (0.105 s). Four
	// shots of the burst remain, so the next think would fire if the target were still there.
	Run(pGun, 0.05f);
	// The target has to be gone at once, as no cleanup of the delete list runs before the next
	// think.
	UTIL_RemoveImmediate(m_pTarget);
	const size_t before = m_Capture.Effects().size();
	pGun->ShootThink();
	EXPECT_EQ(m_Capture.Effects().size(), before);
	EXPECT_FALSE(pGun->GetNextThink() > 0.0f);
}

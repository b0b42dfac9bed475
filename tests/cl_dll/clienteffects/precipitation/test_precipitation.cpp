// Rain and snow volumes over a world of flat ceilings (sky or roof), a water
// surface and solid ground below z = 0: where drops start, how many a frame
// makes, how they fall under the wind, where they die and leave splash points,
// and the limit of live particles.
#include "precipitationfixture.h"

#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"
#include "support/testsupport.h"

#include <iterator>
#include <vector>

namespace precipitationtest
{
TEST_F(PrecipitationTest, TheNetworkMakesPrecipitationOfTheServersTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CPrecipitation");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable &table = *pClass->m_pRecvTable;
	EXPECT_STREQ(table.m_pNetTableName, "DT_Precipitation");
	const char *const names[] = {"baseclass", "m_nPrecipType"};
	// Stops the test on a wrong count, since the loop below indexes names by the table's own
	// count. The names are compared in order.
	ASSERT_EQ(table.m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < table.m_nProps; ++i)
		EXPECT_STREQ(table.m_pProps[i].m_pName, names[i]) << i;
}

TEST_F(PrecipitationTest, ADropLivesItsVolumesHeightOverTheKindsFallSpeed)
{
	struct Case
	{
		int m_nType;
		float m_flLifetime;
	};
	// The height is the default box's 400. Rain, and type 3 with it, divides by 425 and snow by
	// 80, giving about 0.94 s and 5 s. The fixture's r_rainspeed of 600 plays no part in the
	// lifetime.
	const Case cases[] = {{0, 400.0f / 425.0f}, {1, 400.0f / 80.0f}, {3, 400.0f / 425.0f}};
	for (const Case &c : cases)
	{
		CClient_Precipitation *pVolume = Volume(c.m_nType);
		Step(*pVolume, 0.01f);
		EXPECT_FLOAT_EQ(pVolume->GetLifetime(), c.m_flLifetime) << c.m_nType;
	}
}

TEST_F(PrecipitationTest, AFrameMakesTheDensitysShareOfItsTimeUpTo0075Seconds)
{
	// The 110 x 110 square around the player: 121 drops a second.
	struct Case
	{
		float m_flFrameTime;
		// Whole drops only: 121 * 0.03 = 3.63 gives 3 and 121 * 0.075 = 9.075 gives 9. Longer
		// frames count as 0.075 s, so 0.2 s still gives 9 and not 24.
		int m_nDrops;
	};
	const Case cases[] = {{0.03f, 3}, {0.075f, 9}, {0.1f, 9}, {0.2f, 9}};
	for (const Case &c : cases)
	{
		// A new volume for each case, so drops or a fraction left from another frame time can't
		// add to the count.
		CClient_Precipitation *pVolume = Volume(0);
		Step(*pVolume, c.m_flFrameTime);
		EXPECT_EQ(pVolume->GetParticles().Count(), c.m_nDrops) << c.m_flFrameTime;
	}
}

TEST_F(PrecipitationTest, NoDropStartsAboveARoofAndUnderTheSkyTheyStartAtItsSurface)
{
	// A roof at 200 over x < 0, the sky at 300 over x >= 0.
	m_World.m_Ceilings = {{200.0f, -1e9f, 0.0f, false}, {300.0f, 0.0f, 1e9f, true}};
	CScopedConVar radius("r_RainRadius", "1000");
	CClient_Precipitation *pVolume = Volume(0);
	Step(*pVolume, 0.075f);
	const std::vector<PrecipitationParticle> particles = Particles(*pVolume);
	// The square is 1000 x 1000, so the frame tries 1,000,000 * 0.01 * 0.075 = 750 drops. About
	// half fall under the roof and are lost, not moved elsewhere, leaving some 375; the bounds
	// allow for the random spread.
	ASSERT_GT(particles.size(), 250u);
	EXPECT_LT(particles.size(), 500u);
	for (const PrecipitationParticle &particle : particles)
	{
		EXPECT_GE(particle.m_vecPos.x, 0.0f);
		// The sky surface less one frame's fall.
		EXPECT_FLOAT_EQ(particle.m_vecPos.z, 300.0f - 600.0f * 0.075f);
	}
}

TEST_F(PrecipitationTest, WithoutWindDropsFallStraightOnceTheirSideVelocityIsPulledAway)
{
	for (const char *pszSideVel : {"0", "130"})
	{
		CScopedConVar sideVel("r_RainSideVel", pszSideVel);
		CScopedConVar radius("r_RainRadius", "1000");
		CClient_Precipitation *pVolume = Volume(0);
		Step(*pVolume, 0.01f);
		// Set only after the first step has made the drops. With no more being made, the two lists
		// hold the same drops in the same order and can be compared by index.
		CScopedConVar density("r_raindensity", "0");
		const std::vector<PrecipitationParticle> first = Particles(*pVolume);
		// At least 5 / 1.5 a frame takes the largest side velocity, 130, away in 39 frames.
		for (int i = 0; i < 50; ++i)
			Step(*pVolume, 0.001f);
		const std::vector<PrecipitationParticle> later = Particles(*pVolume);
		ASSERT_EQ(later.size(), first.size()) << pszSideVel;
		ASSERT_FALSE(later.empty());
		for (const PrecipitationParticle &particle : later)
			EXPECT_EQ(particle.m_vecVelocity, Vector(0.0f, 0.0f, -600.0f)) << pszSideVel;
		// Only drops that started without side velocity keep their x and y; the others drift until
		// the pull has stopped them.
		if (pszSideVel[0] == '0')
			for (size_t i = 0; i < later.size(); ++i)
			{
				EXPECT_EQ(later[i].m_vecPos.x, first[i].m_vecPos.x);
				EXPECT_EQ(later[i].m_vecPos.y, first[i].m_vecPos.y);
			}
	}
}

TEST_F(PrecipitationTest, SnowFallsAtTheRainSpeedPastTheDropsLifetimeAndDiesOnlyInSolid)
{
	// Differs from both the fixture's 600 and the 80 that sets snow's lifetime, so a fall at 300
	// can only come from the variable.
	CScopedConVar speed("r_rainspeed", "300");
	CClient_Precipitation *pVolume = Volume(CClient_Precipitation::PRECIPITATION_SNOW);
	Step(*pVolume, 0.01f);
	ASSERT_EQ(pVolume->GetParticles().Count(), 1);
	CScopedConVar density("r_raindensity", "0");
	// Far past the 5 s a drop of this volume lives.
	m_Globals.m_flCurTime += 100.0f;
	float flZ = Particles(*pVolume)[0].m_vecPos.z;
	int nSteps = 0;
	// The step that carries the flake below z = 0 still keeps it, at 300 * 0.1 = 30 units a step.
	// Only the next step finds it in solid and removes it, hence the extra one after the loop.
	while (flZ >= 0.0f)
	{
		Step(*pVolume, 0.1f);
		ASSERT_EQ(pVolume->GetParticles().Count(), 1) << nSteps;
		const PrecipitationParticle flake = Particles(*pVolume)[0];
		EXPECT_FLOAT_EQ(flake.m_vecVelocity.z, -300.0f);
		EXPECT_NEAR(flake.m_vecPos.z, flZ - 30.0f, 1e-3f);
		flZ = flake.m_vecPos.z;
		++nSteps;
	}
	Step(*pVolume, 0.1f);
	EXPECT_EQ(pVolume->GetParticles().Count(), 0);
}

TEST_F(PrecipitationTest, WithSimulationOffNothingIsMadeOrMoved)
{
	CClient_Precipitation *pVolume = Volume(0);
	Step(*pVolume, 0.075f);
	const std::vector<PrecipitationParticle> before = Particles(*pVolume);
	ASSERT_FALSE(before.empty());
	CScopedConVar simulate("r_RainSimulate", "0");
	for (int i = 0; i < 5; ++i)
		Step(*pVolume, 0.1f);
	const std::vector<PrecipitationParticle> after = Particles(*pVolume);
	// The density is still on, so equal counts show that emission stopped as well as movement.
	ASSERT_EQ(after.size(), before.size());
	for (size_t i = 0; i < after.size(); ++i)
		EXPECT_EQ(after[i].m_vecPos, before[i].m_vecPos) << i;
}

TEST_F(PrecipitationTest, DropsEnteringTheGroundThroughWaterLeaveAtMost20SplashPoints)
{
	struct Case
	{
		const char *m_pszPercentage;
		size_t m_nSplashes;
	};
	const Case cases[] = {{"101", 20}, {"0", 0}};
	CScopedConVar radius("r_RainRadius", "1000");
	for (const Case &c : cases)
	{
		CScopedConVar splash("r_RainSplashPercentage", c.m_pszPercentage);
		CClient_Precipitation *pVolume = Volume(0);
		Step(*pVolume, 0.075f);
		// About 750 drops are made, far more than 20, so the count of exactly 20 below comes from
		// the cap and not from a lack of drops.
		ASSERT_GT(pVolume->GetParticles().Count(), 100);
		CScopedConVar density("r_raindensity", "0");
		// Each step falls 600 * 0.075 = 45 units, so 20 steps cover 900, over twice the box's
		// height. The bound keeps a drop that fails to die from hanging the test.
		for (int i = 0; i < 20 && pVolume->GetParticles().Count() > 0; ++i)
			Step(*pVolume, 0.075f);
		EXPECT_EQ(pVolume->GetParticles().Count(), 0) << c.m_pszPercentage;
		ASSERT_EQ(pVolume->GetSplashPoints().size(), c.m_nSplashes) << c.m_pszPercentage;
		for (const Vector &point : pVolume->GetSplashPoints())
			EXPECT_FLOAT_EQ(point.z, PRECIP_TEST_WATER_Z);
	}
}

TEST_F(PrecipitationTest, EmissionStopsAt65535LiveParticlesWithOneWarning)
{
	// 10,000 x 10,000 units make 75,000 drops in a 0.075 s frame.
	CScopedConVar radius("r_RainRadius", "10000");
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	// The box is 12,000 wide so that the whole 10,000 square around the player fits inside it.
	CClient_Precipitation *pVolume = Volume(0, Vector(-6000.0f, -6000.0f, 0.0f), Vector(6000.0f, 6000.0f, 400.0f));
	for (int i = 0; i < 3; ++i)
	{
		Step(*pVolume, 0.075f);
		// Two bytes of index number 65,536 values; with one kept for the invalid index, 65,535
		// remain for drops. The first frame already asks for more, and the later ones must hold
		// the count there.
		EXPECT_EQ(pVolume->GetParticles().Count(), CPrecipitationParticleList::PRECIPITATION_PARTICLE_LIMIT) << i;
	}
	// The limit is met in three frames but reported once.
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "func_precipitation"), 1);
}
} // namespace precipitationtest

// Rain and snow volumes over a world of flat ceilings (sky or roof), a water
// surface and solid ground below z = 0: where drops start, how many a frame
// makes, how they fall under the wind, where they die and leave splash points,
// and the limit of live particles.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <iterator>
#include <vector>

namespace precipitationtest
{
// A level plane over the x range, hit by rays crossing it in either direction.
struct Ceiling
{
	float m_flZ;
	float m_flMinX;
	float m_flMaxX;
	bool m_bSky;
};

constexpr float PRECIP_TEST_WATER_Z = 10.0f;

class CWeatherWorldTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &point) override { return point.z < 0.0f ? CONTENTS_SOLID : 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		std::vector<Ceiling> planes = m_Ceilings;
		if (contentsMask & CONTENTS_WATER)
			planes.push_back({PRECIP_TEST_WATER_Z, -1e9f, 1e9f, false});
		for (const Ceiling &plane : planes)
		{
			const float flFrom = start.z - plane.m_flZ;
			const float flTo = start.z + ray.m_vecDelta.z - plane.m_flZ;
			if ((flFrom < 0.0f) == (flTo < 0.0f) || start.x < plane.m_flMinX || start.x > plane.m_flMaxX)
				continue;
			const float flFraction = flFrom / (flFrom - flTo);
			if (flFraction >= pTrace->m_flFraction)
				continue;
			pTrace->m_flFraction = flFraction;
			pTrace->m_nSurfaceFlags = plane.m_bSky ? SURF_SKY : 0;
		}
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	std::vector<Ceiling> m_Ceilings;
};

class PrecipitationTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		g_pEngineTrace = &m_World;
		RandomSeed(5);
		MakeLocalPlayer()->SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
		m_nSavedDeveloper = GetDeveloperLevel();
	}
	void TearDown() override
	{
		for (CClient_Precipitation *pVolume : m_Volumes)
			pVolume->Release();
		SetDeveloperLevel(m_nSavedDeveloper);
		ClientSimTest::TearDown();
	}

	// A volume over the box as the network delivers it.
	CClient_Precipitation *Volume(int type, const Vector &mins = Vector(-1000.0f, -1000.0f, 0.0f),
								  const Vector &maxs = Vector(1000.0f, 1000.0f, 400.0f))
	{
		auto *pVolume = Networked<CClient_Precipitation>(50 + static_cast<int>(m_Volumes.size()));
		m_Volumes.push_back(pVolume);
		pVolume->m_nPrecipType = type;
		pVolume->CollisionProp()->SetCollisionBounds(mins, maxs);
		pVolume->OnDataChanged(DATA_UPDATE_CREATED);
		return pVolume;
	}
	// One frame of the volume with the clock moved on by the frame.
	void Step(CClient_Precipitation &volume, float flFrameTime)
	{
		m_Globals.m_flCurTime += flFrameTime;
		volume.StepParticles(flFrameTime);
	}
	static std::vector<PrecipitationParticle> Particles(const CClient_Precipitation &volume)
	{
		std::vector<PrecipitationParticle> particles;
		const CPrecipitationParticleList &list = volume.GetParticles();
		for (uint16_t i = list.Head(); i != CPrecipitationParticleList::INVALID_INDEX; i = list.Next(i))
			particles.push_back(list[i]);
		return particles;
	}

	CWeatherWorldTrace m_World;
	std::vector<CClient_Precipitation *> m_Volumes;
	int m_nSavedDeveloper = 0;
	// Still air and drops falling at 600 with no side velocity unless a test says otherwise.
	CScopedConVar m_WindSpeed{"cl_windspeed", "0"};
	CScopedConVar m_SideVel{"r_RainSideVel", "0"};
	CScopedConVar m_Speed{"r_rainspeed", "600"};
	CScopedConVar m_Density{"r_raindensity", "0.01"};
	CScopedConVar m_Radius{"r_RainRadius", "110"};
	CScopedConVar m_Simulate{"r_RainSimulate", "1"};
	CScopedConVar m_Splash{"r_RainSplashPercentage", "20"};
};

TEST_F(PrecipitationTest, TheNetworkMakesPrecipitationOfTheServersTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CPrecipitation");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable &table = *pClass->m_pRecvTable;
	EXPECT_STREQ(table.m_pNetTableName, "DT_Precipitation");
	const char *const names[] = {"baseclass", "m_nPrecipType"};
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
		int m_nDrops;
	};
	const Case cases[] = {{0.03f, 3}, {0.075f, 9}, {0.1f, 9}, {0.2f, 9}};
	for (const Case &c : cases)
	{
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
	CScopedConVar speed("r_rainspeed", "300");
	CClient_Precipitation *pVolume = Volume(CClient_Precipitation::PRECIPITATION_SNOW);
	Step(*pVolume, 0.01f);
	ASSERT_EQ(pVolume->GetParticles().Count(), 1);
	CScopedConVar density("r_raindensity", "0");
	// Far past the 5 s a drop of this volume lives.
	m_Globals.m_flCurTime += 100.0f;
	float flZ = Particles(*pVolume)[0].m_vecPos.z;
	int nSteps = 0;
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
		ASSERT_GT(pVolume->GetParticles().Count(), 100);
		CScopedConVar density("r_raindensity", "0");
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
	CClient_Precipitation *pVolume = Volume(0, Vector(-6000.0f, -6000.0f, 0.0f), Vector(6000.0f, 6000.0f, 400.0f));
	for (int i = 0; i < 3; ++i)
	{
		Step(*pVolume, 0.075f);
		EXPECT_EQ(pVolume->GetParticles().Count(), CPrecipitationParticleList::PRECIPITATION_PARTICLE_LIMIT) << i;
	}
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "func_precipitation"), 1);
}
} // namespace precipitationtest

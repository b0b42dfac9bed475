// The precipitation tests' stage: a world of flat ceilings (sky or roof), a
// water surface at z = 10 and solid ground below z = 0; a local player at the
// origin; volumes made as the network makes them, released when the test ends.
#pragma once

#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"
#include "support/convarnamed.h"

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
		{
			++m_nWaterTraces;
			if (m_bWater)
				planes.push_back({PRECIP_TEST_WATER_Z, -1e9f, 1e9f, false});
		}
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
	// Whether traces for water find the surface; each is counted.
	bool m_bWater = true;
	int m_nWaterTraces = 0;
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
} // namespace precipitationtest

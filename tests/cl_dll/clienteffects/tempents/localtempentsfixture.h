// LocalTempEntsTest: a pool of local temporary entities of its own, installed
// as g_pTempEnts, over the temporary-entity fixture's simulated client, with
// a model table that also names the three shell models (all the fixture's
// studio model), and a world of a floor at z = 0 with a wall across the x
// axis the test may place.
#pragma once

#include "tempentsfixture.h"

#include "cl_dll/clienteffects/tempents/tempents.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstring>
#include <limits>
#include <vector>

namespace localtempentstest
{
// The shell models are the fixture's studio model.
class CShellModelInfo final : public baseentitytest::CFakeModelInfo
{
public:
	int GetModelIndex(const char *pszName) const override
	{
		if (pszName && std::strncmp(pszName, "models/weapons/", 15) == 0)
			return baseentitytest::kStudioModel;
		return CFakeModelInfo::GetModelIndex(pszName);
	}
};

// Lines stop on the floor (z = 0, facing up) and on the wall (x = m_flWallX,
// facing -x, hit only from below its x); both are the world entity.
class CFloorAndWallTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &point) override { return point.z < 0.0f ? CONTENTS_SOLID : 0; }
	// Nothing is hit: a clear result.
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
	}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		++m_nRays;
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		const Vector delta = ray.m_vecDelta;
		float fraction = 1.0f;
		Vector normal(0.0f, 0.0f, 0.0f);
		if (delta.z < 0.0f && start.z >= 0.0f && start.z + delta.z < 0.0f)
		{
			fraction = start.z / -delta.z;
			normal = Vector(0.0f, 0.0f, 1.0f);
		}
		if (delta.x > 0.0f && start.x <= m_flWallX && start.x + delta.x > m_flWallX)
		{
			const float wall = (m_flWallX - start.x) / delta.x;
			if (wall < fraction)
			{
				fraction = wall;
				normal = Vector(-1.0f, 0.0f, 0.0f);
			}
		}
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = fraction;
		pTrace->m_vecEndPos = start + delta * fraction;
		pTrace->m_Plane.m_vecNormal = normal;
		pTrace->m_pEntity = reinterpret_cast<decltype(pTrace->m_pEntity)>(fraction < 1.0f ? m_pWorld : nullptr);
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	C_BaseEntity *m_pWorld = nullptr;
	float m_flWallX = std::numeric_limits<float>::max();
	int m_nRays = 0;
};

class LocalTempEntsTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		g_pModelInfo = &m_ShellModels;
		m_pSavedTempEnts = g_pTempEnts;
		g_pTempEnts = &m_Pool;
		m_World.m_pWorld = Networked(0);
		g_pEngineTrace = &m_World;
		m_Pool.Init();
		m_Pool.LevelInit();
	}
	void TearDown() override
	{
		m_Pool.Shutdown();
		SetDeveloperLevel(m_nSavedDeveloper);
		g_pTempEnts = m_pSavedTempEnts;
		TempEntsTest::TearDown();
	}

	// Developer warnings are printed while the test runs.
	void ShowDeveloperWarnings() { SetDeveloperLevel(1); }
	// A low-priority entity of the studio model at the origin.
	C_LocalTempEntity *Spawn(const Vector &origin, float flLifetime = 10.0f, int nFlags = 0)
	{
		return m_Pool.SpawnTempModel(StudioModel(), origin, QAngle(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f),
									 flLifetime, nFlags);
	}
	const modeldata_t *StudioModel() { return m_ShellModels.GetModel(baseentitytest::kStudioModel); }
	std::vector<C_LocalTempEntity *> Active() const
	{
		std::vector<C_LocalTempEntity *> active;
		m_Pool.ForEachActive([&](C_LocalTempEntity *pTemp) { active.push_back(pTemp); });
		return active;
	}
	// One pool frame of that length, the clock moved by it first.
	void Step(float flFrameTime)
	{
		m_Globals.m_flFrameTime = flFrameTime;
		m_Globals.m_flCurTime += flFrameTime;
		m_Pool.Update();
	}

	CShellModelInfo m_ShellModels;
	CFloorAndWallTrace m_World;
	CTempEnts m_Pool;
	ITempEnts *m_pSavedTempEnts = nullptr;
	int m_nSavedDeveloper = GetDeveloperLevel();
};
} // namespace localtempentstest

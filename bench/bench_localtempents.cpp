// The client's local temporary entities: 500 gibs under full gravity bouncing
// in a closed room (a floor and four walls), each frame simulated by the
// pool's Update (the move, a world-only trace from where each gib was to where
// it is, the bounce or the rest on the floor, gravity, the leaf-system entry).
// Beside it a plain loop over an array of the same gibs doing the same
// gravity, trace and bounce. Every 90 frames both throw their gibs again from
// the same starts, outside the timing. Both refuse to run unless the pool
// holds the 500 gibs and the two agree on where the gibs are after a second.
// Counter: us_per_frame.
#include "cl_dll/clienteffects/tempents/tempents.h"
#include "cl_dll/clienteffects/tempents/tracefilterworldonly.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "support/fakeengineclient.h"
#include "support/qmodelinfoclientstub.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int GIBS = 500;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int RELAUNCH_FRAMES = 90;
constexpr float ROOM_HALF_SIZE = 256.0f;
constexpr unsigned int GIB_TRACE_MASK = 0x200400B;
constexpr int GIB_FLAGS = LTE_GRAVITY | LTE_COLLIDE_WORLD;

// The room: a floor at z = 0 facing up and walls at x and y = +-256 facing in.
class CRoomTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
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
		for (int axis = 0; axis < 2; ++axis)
		{
			const float end = start[axis] + delta[axis];
			const float wall = delta[axis] > 0.0f ? ROOM_HALF_SIZE : -ROOM_HALF_SIZE;
			if (std::fabs(end) <= ROOM_HALF_SIZE || std::fabs(start[axis]) > ROOM_HALF_SIZE)
				continue;
			const float hit = (wall - start[axis]) / delta[axis];
			if (hit < fraction)
			{
				fraction = hit;
				normal = Vector(0.0f, 0.0f, 0.0f);
				normal[axis] = delta[axis] > 0.0f ? -1.0f : 1.0f;
			}
		}
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = fraction;
		pTrace->m_vecEndPos = start + delta * fraction;
		pTrace->m_Plane.m_vecNormal = normal;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }
};

// A model table of one studio model, index 1, without a studio header.
class CGibModelTable final : public testsupport::CQModelInfoClientStub
{
public:
	const modeldata_t *GetModel(int modelIndex) override
	{
		return modelIndex == 1 ? reinterpret_cast<const modeldata_t *>(&m_cModel) : nullptr;
	}
	int GetModelIndex(const char *) const override { return 1; }
	const char *GetModelName(const modeldata_t *) const override { return "models/gibs/bench.mdl"; }
	int GetModelType(const modeldata_t *pModel) const override { return pModel ? MODELKIND_STUDIO : MODELKIND_NONE; }
	void GetModelBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins.Init(-2.0f, -2.0f, -2.0f);
		maxs.Init(2.0f, 2.0f, 2.0f);
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *) override { return nullptr; }
	const void *GetStudioModelImage(const modeldata_t *, size_t *pnBytes) override
	{
		*pnBytes = 0;
		return nullptr;
	}
	float GetModelRadius(const modeldata_t *) const override { return 3.5f; }
	void GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override
	{
		GetModelBounds(pModel, mins, maxs);
	}
	bool IsTranslucent(const modeldata_t *) const override { return false; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return false; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return false; }
	void RecomputeTranslucency(const modeldata_t *) override {}
	void SetLevelScreenFadeRange(float, float) override {}

private:
	char m_cModel = 0;
};

// What the client reaches while the benchmark runs: the frame state, the model
// table, the host's spatial partition, the engine in a game and the room.
class CGibServices
{
public:
	CGibServices()
	{
		m_Globals.m_flCurTime = 15.0f;
		m_Globals.m_flFrameTime = FRAME_TIME;
		g_pFrameState = &m_Globals;
		g_pModelInfo = &m_Models;
		g_pSpatialPartition = &m_Partition;
		g_pEngineClient = &m_Engine;
		g_pEngineTrace = &m_Room;
	}
	~CGibServices()
	{
		ClientEntityList().Release();
		ClientLeafSystem().Reset();
		g_pEngineTrace = nullptr;
		g_pEngineClient = nullptr;
		g_pSpatialPartition = nullptr;
		g_pModelInfo = nullptr;
		g_pFrameState = nullptr;
	}
	CGibServices(const CGibServices &) = delete;
	CGibServices &operator=(const CGibServices &) = delete;

	const modeldata_t *GibModel() { return m_Models.GetModel(1); }

	CSharedFrameState m_Globals;
	CGibModelTable m_Models;
	CSpatialPartition m_Partition;
	testsupport::CFakeEngineClient m_Engine;
	CRoomTrace m_Room;
};

struct GibStart_t
{
	Vector m_vecOrigin;
	Vector m_vecVelocity;
};

// Gib i's throw: spread over the room, up and outward at different speeds.
GibStart_t GibStart(int i)
{
	const Vector origin(static_cast<float>(i % 20) * 20.0f - 190.0f, static_cast<float>(i / 20 % 25) * 16.0f - 190.0f,
						40.0f + static_cast<float>(i % 7) * 10.0f);
	const Vector velocity(static_cast<float>(i % 11 - 5) * 30.0f, static_cast<float>(i % 13 - 6) * 25.0f,
						  100.0f + static_cast<float>(i % 9) * 20.0f);
	return {origin, velocity};
}

void ThrowPoolGibs(const std::vector<C_LocalTempEntity *> &gibs, float flNow)
{
	for (size_t i = 0; i < gibs.size(); ++i)
	{
		const GibStart_t start = GibStart(static_cast<int>(i));
		C_LocalTempEntity *pGib = gibs[i];
		pGib->SetLocalOrigin(start.m_vecOrigin);
		pGib->SetLocalAngles(QAngle(0.0f, 10.0f, 0.0f));
		pGib->SetVelocity(start.m_vecVelocity);
		pGib->m_nFlags = GIB_FLAGS;
		pGib->m_flDieTime = flNow + 1e6f;
	}
}

// The pool's 500 gibs, thrown; empty when the pool would not make them.
std::vector<C_LocalTempEntity *> MakePoolGibs(CTempEnts &pool, CGibServices &services)
{
	std::vector<C_LocalTempEntity *> gibs;
	for (int i = 0; i < GIBS; ++i)
	{
		C_LocalTempEntity *pGib = pool.SpawnTempModel(services.GibModel(), GibStart(i).m_vecOrigin,
													 QAngle(0.0f, 10.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), 1e6f, 0);
		if (!pGib)
			return {};
		gibs.push_back(pGib);
	}
	ThrowPoolGibs(gibs, services.m_Globals.m_flCurTime);
	return gibs;
}

struct PlainGib_t
{
	Vector m_vecOrigin;
	Vector m_vecPrevOrigin;
	Vector m_vecVelocity;
	QAngle m_angAngles;
	int m_nFlags;
	float m_flBounceFactor;
};

std::vector<PlainGib_t> ThrowPlainGibs()
{
	std::vector<PlainGib_t> gibs;
	for (int i = 0; i < GIBS; ++i)
	{
		const GibStart_t start = GibStart(i);
		gibs.push_back({start.m_vecOrigin, start.m_vecOrigin, start.m_vecVelocity, QAngle(0.0f, 10.0f, 0.0f),
						GIB_FLAGS, 1.0f});
	}
	return gibs;
}

// One frame of the pool, kept out of line so that a profiler can count it by itself.
[[gnu::noinline]] void RunPoolFrame(CTempEnts &pool, CSharedFrameState &globals)
{
	globals.m_flCurTime += FRAME_TIME;
	pool.Update();
}

void BouncePlainGib(PlainGib_t &gib, const traceresult_t &trace, float flGravity)
{
	const Vector normal = trace.m_Plane.m_vecNormal;
	gib.m_vecOrigin = gib.m_vecPrevOrigin + gib.m_vecVelocity * (trace.m_flFraction * FRAME_TIME);
	float flDamp = gib.m_flBounceFactor * 0.5f;
	if (normal.z > 0.9f && gib.m_vecVelocity.z <= 0.0f && gib.m_vecVelocity.z >= flGravity * 3.0f)
	{
		gib.m_nFlags &= ~0x3E;
		flDamp = 0.0f;
		gib.m_angAngles.x = 0.0f;
		gib.m_angAngles.z = 0.0f;
	}
	if (flDamp != 0.0f)
	{
		gib.m_vecVelocity += normal * (-2.0f * DotProduct(gib.m_vecVelocity, normal));
		gib.m_angAngles.y = -gib.m_angAngles.y;
	}
	if (flDamp != 1.0f)
	{
		gib.m_vecVelocity *= flDamp;
		gib.m_angAngles = gib.m_angAngles * 0.9f;
	}
}

// One frame of the plain loop, out of line as the pool's is.
[[gnu::noinline]] void RunPlainFrame(std::vector<PlainGib_t> &gibs)
{
	const float flGravity = -(FRAME_TIME * SimulationGravity());
	CTraceFilterWorldOnly filter;
	for (PlainGib_t &gib : gibs)
	{
		gib.m_vecPrevOrigin = gib.m_vecOrigin;
		gib.m_vecOrigin += gib.m_vecVelocity * FRAME_TIME;
		float flFraction = 1.0f;
		if (gib.m_nFlags & LTE_COLLIDE_WORLD)
		{
			traceresult_t trace;
			ClientTraceLine(gib.m_vecPrevOrigin, gib.m_vecOrigin, GIB_TRACE_MASK, &filter, trace);
			if (trace.m_flFraction != 1.0f)
			{
				flFraction = trace.m_flFraction;
				BouncePlainGib(gib, trace, flGravity);
			}
		}
		if (flFraction == 1.0f && (gib.m_nFlags & LTE_GRAVITY))
			gib.m_vecVelocity.z += flGravity;
	}
	benchmark::DoNotOptimize(gibs.data());
}

void ReportFrames(benchmark::State &state, double flSeconds)
{
	state.counters["us_per_frame"] = flSeconds * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// Whether a second of the pool and of the plain loop leave the gibs in the same places.
bool PoolAndPlainLoopAgree(CGibServices &services)
{
	CTempEnts pool;
	const std::vector<C_LocalTempEntity *> poolGibs = MakePoolGibs(pool, services);
	std::vector<PlainGib_t> plainGibs = ThrowPlainGibs();
	bool bAgree = poolGibs.size() == plainGibs.size();
	for (int frame = 0; bAgree && frame < 60; ++frame)
	{
		RunPoolFrame(pool, services.m_Globals);
		RunPlainFrame(plainGibs);
	}
	for (size_t i = 0; bAgree && i < plainGibs.size(); ++i)
		bAgree = (poolGibs[i]->GetLocalOrigin() - plainGibs[i].m_vecOrigin).Length() < 0.01f;
	pool.Clear();
	return bAgree;
}

void BM_PoolGibsFrame(benchmark::State &state)
{
	CGibServices services;
	if (!PoolAndPlainLoopAgree(services))
	{
		state.SkipWithError("the pool and the plain loop do not agree on the gibs");
		return;
	}
	CTempEnts pool;
	const std::vector<C_LocalTempEntity *> gibs = MakePoolGibs(pool, services);
	if (gibs.size() != static_cast<size_t>(GIBS))
	{
		state.SkipWithError("the pool did not make the 500 gibs");
		return;
	}
	double flSeconds = 0.0;
	int nFrame = 0;
	for (auto _ : state)
	{
		if (++nFrame % RELAUNCH_FRAMES == 0)
			ThrowPoolGibs(gibs, services.m_Globals.m_flCurTime);
		const auto start = std::chrono::steady_clock::now();
		RunPoolFrame(pool, services.m_Globals);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (pool.ActiveCount() != GIBS)
		{
			state.SkipWithError("the pool lost gibs");
			break;
		}
	}
	ReportFrames(state, flSeconds);
	pool.Clear();
}
BENCHMARK(BM_PoolGibsFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainGibLoopFrame(benchmark::State &state)
{
	CGibServices services;
	if (!PoolAndPlainLoopAgree(services))
	{
		state.SkipWithError("the pool and the plain loop do not agree on the gibs");
		return;
	}
	std::vector<PlainGib_t> gibs = ThrowPlainGibs();
	double flSeconds = 0.0;
	int nFrame = 0;
	for (auto _ : state)
	{
		if (++nFrame % RELAUNCH_FRAMES == 0)
			gibs = ThrowPlainGibs();
		const auto start = std::chrono::steady_clock::now();
		RunPlainFrame(gibs);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
	ReportFrames(state, flSeconds);
}
BENCHMARK(BM_PlainGibLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace

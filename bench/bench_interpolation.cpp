// The client's interpolation pass at render start over 2,000 networked
// entities, each with the full history its interpolation keeps (origin and
// angles received every tick, 0.12 s behind), brought to a render time between
// two ticks, alternately a quarter tick apart so that every pass moves the
// entities and invalidates what their places decide. Beside it a reference
// loop copying the same entities' received origins and angles into their local
// ones. Counter: us_per_frame for both.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/interpolation/interpolationconvars.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/globalvars.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int ENTITIES = 2000;
constexpr float TICK = 0.015f;
// Ticks received before the measured frame: more than the history keeps.
constexpr int WARMUP_TICKS = 40;
// The render times lie between the last two ticks; the passes take them in turn.
constexpr float RENDER_TIMES[2] = {WARMUP_TICKS * TICK + 0.25f * TICK, WARMUP_TICKS * TICK + 0.5f * TICK};

// A model the entities draw; the pass only asks that there is one.
const char g_Model = 0;

CSharedFrameState g_Globals;

Vector PlaceAt(int index, int tick)
{
	const float phase = static_cast<float>(tick) * 0.05f + static_cast<float>(index);
	return Vector(static_cast<float>(index % 50) * 64.0f + 30.0f * std::cos(phase),
				  static_cast<float>(index / 50) * 64.0f + 30.0f * std::sin(phase), 0.0f);
}

QAngle AnglesAt(int index, int tick)
{
	return QAngle(0.0f, std::fmod(static_cast<float>(tick * 3 + index), 360.0f), 0.0f);
}

// 2,000 drawn entities that received a place and angles every tick; empty when
// any part could not be made.
std::vector<C_BaseEntity *> StartEntities()
{
	g_Globals.m_nMaxClients = 1;
	g_pFrameState = &g_Globals;
	// The engine host's partition itself: using it keeps the host's library linked.
	g_pSpatialPartition = &g_SpatialPartition;
	std::vector<C_BaseEntity *> entities;
	for (int index = 1; index <= ENTITIES; ++index)
	{
		auto *pEntity = new C_BaseEntity;
		if (!pEntity->Init(index, 1))
			return entities;
		pEntity->m_pModelRef = reinterpret_cast<const modeldata_t *>(&g_Model);
		pEntity->AddToLeafSystem();
		entities.push_back(pEntity);
	}
	for (int tick = 1; tick <= WARMUP_TICKS; ++tick)
	{
		g_Globals.m_flCurTime = tick * TICK;
		g_flLastPacketTimestamp = g_Globals.m_flCurTime;
		for (int i = 0; i < ENTITIES; ++i)
		{
			C_BaseEntity *pEntity = entities[static_cast<size_t>(i)];
			pEntity->m_vecNetworkOrigin = PlaceAt(i, tick);
			pEntity->m_angNetworkAngles = AnglesAt(i, tick);
			pEntity->SetLocalOrigin(pEntity->m_vecNetworkOrigin);
			pEntity->SetLocalAngles(pEntity->m_angNetworkAngles);
			pEntity->m_flSimulationTime = g_Globals.m_flCurTime;
			pEntity->RecordInterpolationHistory(HISTORY_ON_SIMULATION);
		}
		C_BaseEntity::InterpolateServerEntities();
	}
	return entities;
}

void StopEntities()
{
	ClientEntityList().Release();
	ClientLeafSystem().Reset();
	g_pSpatialPartition = nullptr;
	g_pFrameState = nullptr;
}

// One pass at the render time.
void InterpolateAt(float renderTime)
{
	g_Globals.m_flCurTime = renderTime;
	C_BaseEntity::InterpolateServerEntities();
}

// True when, after a pass at the render time, every entity shows a place
// between its samples 0.12 s back.
bool InterpolatedAt(const std::vector<C_BaseEntity *> &entities, float renderTime)
{
	if (entities.size() != ENTITIES)
		return false;
	InterpolateAt(renderTime);
	const int shownTick = static_cast<int>((renderTime - 0.12f) / TICK);
	for (int i = 0; i < ENTITIES; ++i)
	{
		const Vector &origin = entities[static_cast<size_t>(i)]->GetLocalOrigin();
		const Vector a = PlaceAt(i, shownTick), b = PlaceAt(i, shownTick + 1);
		if (origin.DistTo(a) + origin.DistTo(b) > a.DistTo(b) + 0.5f)
			return false;
	}
	return true;
}

void SetFrameCounter(benchmark::State &state)
{
	state.counters["us_per_frame"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InterpolateServerEntities(benchmark::State &state)
{
	std::vector<C_BaseEntity *> entities = StartEntities();
	const bool bFirst = InterpolatedAt(entities, RENDER_TIMES[0]);
	const Vector first = bFirst ? entities.front()->GetLocalOrigin() : Vector();
	if (!bFirst || !InterpolatedAt(entities, RENDER_TIMES[1]) || entities.front()->GetLocalOrigin() == first)
	{
		state.SkipWithError("the entities could not be made, did not interpolate or did not move between passes");
		StopEntities();
		return;
	}
	int pass = 0;
	for (auto _ : state)
		InterpolateAt(RENDER_TIMES[++pass & 1]);
	SetFrameCounter(state);
	StopEntities();
}
BENCHMARK(BM_InterpolateServerEntities)->Unit(benchmark::kMicrosecond);

void BM_CopyReceivedPlacements(benchmark::State &state)
{
	std::vector<C_BaseEntity *> entities = StartEntities();
	if (entities.size() != ENTITIES)
	{
		state.SkipWithError("the entities could not be made");
		StopEntities();
		return;
	}
	for (auto _ : state)
	{
		for (C_BaseEntity *pEntity : entities)
		{
			pEntity->m_vecOrigin = pEntity->m_vecNetworkOrigin;
			pEntity->m_angRotation = pEntity->m_angNetworkAngles;
		}
		benchmark::ClobberMemory();
	}
	SetFrameCounter(state);
	StopEntities();
}
BENCHMARK(BM_CopyReceivedPlacements)->Unit(benchmark::kMicrosecond);
} // namespace

// One tick of 500 flying entities crossing a walled room (each tick one swept
// move, a water check and the bookkeeping of the fly integrator), beside a
// reference that sweeps the same entities over the same distance directly with
// the trace helper, in the same run. The flyers are linked into the spatial
// partition, so that each sweep meets the others as in a level. The counter
// us_per_tick is microseconds per tick; the integrator should cost little
// beyond its sweeps, and its run counts only when the flyers moved.
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/traces.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int FLYING_ENTITIES = 500;
constexpr const char *ROOM = "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
							 "  { box ( -1040 -1024 0 ) ( -1024 1024 256 ) } { box ( 1024 -1024 0 ) ( 1040 1024 256 ) } }\n";

class CBenchFlyer : public CPointEntity
{
};
ENTITY_FACTORY(bench_flyer, CBenchFlyer);

// Starts the room with its flyers moving along x at different heights; empty
// when the room or a flyer could not be made.
std::vector<CBaseEntity *> StartLevel()
{
	BeginLevel();
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	std::string error;
	HostLevel().SetLevel(LoadLevelText("bench_movement", ROOM, error));
	if (!error.empty() || !g_pEngineTrace || !g_pSpatialPartition)
		return {};
	std::vector<CBaseEntity *> entities;
	for (int i = 0; i < FLYING_ENTITIES; ++i)
	{
		CBaseEntity *pEntity = CreateEntityByName("bench_flyer");
		if (!pEntity)
			return {};
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->SetSize(Vector(-4, -4, -4), Vector(4, 4, 4));
		pEntity->SetMoveType(MOVETYPE_FLY, MOVECOLLIDE_BOUNCE);
		pEntity->m_flElasticity = 4.0f;
		pEntity->SetAbsOrigin(Vector(static_cast<float>(i % 100) * 16.0f - 800.0f, 0.0f, 8.0f + (i / 100) * 40.0f));
		pEntity->SetAbsVelocity(Vector(i % 2 == 0 ? 400.0f : -400.0f, 0.0f, 0.0f));
		entities.push_back(pEntity);
	}
	return entities;
}

void StopLevel()
{
	EndLevel();
	EndHostLevel();
}

std::vector<Vector> OriginsOf(const std::vector<CBaseEntity *> &entities)
{
	std::vector<Vector> origins;
	for (const CBaseEntity *pEntity : entities)
		origins.push_back(pEntity->GetAbsOrigin());
	return origins;
}

// bMoves: the ticks must move the flyers (the integrator's do; the reference only sweeps).
template <typename RunTick> void RunLevelTicks(benchmark::State &state, bool bMoves, RunTick runTick)
{
	std::vector<CBaseEntity *> entities = StartLevel();
	if (entities.empty())
	{
		state.SkipWithError("the room of flyers did not start");
		StopLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		StopLevel();
		return;
	}
	const std::vector<Vector> start = OriginsOf(entities);
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick(entities);
	}
	const std::vector<Vector> end = OriginsOf(entities);
	const auto outside = [](const Vector &origin) { return origin.x < -1024.0f || origin.x > 1024.0f; };
	if (std::any_of(end.begin(), end.end(), outside))
		state.SkipWithError("a flyer left the room");
	else if (bMoves && start == end)
		state.SkipWithError("no flyer moved");
	StopLevel();
	SetPerTick(state);
}

void BM_FlyIntegrator(benchmark::State &state)
{
	RunLevelTicks(state, true, [](const std::vector<CBaseEntity *> &) { RunGameFrame(true); });
}
BENCHMARK(BM_FlyIntegrator)->Unit(benchmark::kMicrosecond);

void BM_DirectSweeps(benchmark::State &state)
{
	RunLevelTicks(state, false, [](const std::vector<CBaseEntity *> &entities) {
		for (CBaseEntity *pEntity : entities)
		{
			traceresult_t trace;
			const Vector start = pEntity->GetAbsOrigin();
			UTIL_TraceEntity(pEntity, start, start + pEntity->GetAbsVelocity() * 0.015f, MASK_MOVE_SOLID, &trace);
			benchmark::DoNotOptimize(trace.m_flFraction);
		}
	});
}
BENCHMARK(BM_DirectSweeps)->Unit(benchmark::kMicrosecond);
} // namespace

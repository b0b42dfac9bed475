// Traces and partition queries on a level the size of a real one: a 4096-unit
// room with 100 pillars, a diagonal ramp and water, and 2,000 box entities (a
// tenth of them turned) in the spatial partition. Items per second are traces
// or queries per second. Each measurement has a brute-force twin doing the same
// work in the same run: the world traced alone plus every entity clipped in
// turn, or every entity's box tested against the query box. The last one
// repeats the partition queries with a crowd of further entities far from the
// room, which should cost nothing. Nothing runs when the level fails to load.
// The benchmarks set no count of rounds: Google Benchmark picks one per
// benchmark, and the smoke test's single pass stays short.
#include "support/testentity.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/itracefilter.h"
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int ENTITY_COUNT = 2000;
constexpr int SAMPLES = 4096;
constexpr float ROOM = 2048.0f;

std::string LevelText()
{
	std::string text = "{ \"classname\" \"worldspawn\"\n"
					   "{ box ( -2048 -2048 -16 ) ( 2048 2048 0 ) }\n"
					   "{ box ( -2048 -2048 512 ) ( 2048 2048 528 ) flags sky }\n"
					   "{ box ( -2064 -2048 0 ) ( -2048 2048 512 ) }\n"
					   "{ box ( 2048 -2048 0 ) ( 2064 2048 512 ) }\n"
					   "{ box ( -2048 -2064 0 ) ( 2048 -2048 512 ) }\n"
					   "{ box ( -2048 2048 0 ) ( 2048 2064 512 ) }\n"
					   "{ box ( -512 -512 0 ) ( -256 -256 128 ) plane ( -0.5 -0.5 1 ) 384 }\n"
					   "{ box ( 256 256 0 ) ( 768 768 48 ) contents water }\n";
	for (int x = 0; x < 10; ++x)
	{
		for (int y = 0; y < 10; ++y)
		{
			int cx = -1800 + x * 400, cy = -1800 + y * 400;
			text += "{ box ( " + std::to_string(cx - 24) + " " + std::to_string(cy - 24) + " 0 ) ( " +
					std::to_string(cx + 24) + " " + std::to_string(cy + 24) + " 512 ) }\n";
		}
	}
	return text + "}\n";
}

// The level, its entities and the sample rays and boxes, made once.
struct BenchLevel
{
	BenchLevel()
	{
		std::unique_ptr<CLevel> pLevel = LoadLevelText("bench", LevelText(), m_Error);
		m_bLoaded = pLevel != nullptr;
		HostLevel().SetLevel(std::move(pLevel));
		m_pTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		m_pPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));

		std::mt19937 random(7);
		std::uniform_real_distribution<float> across(-ROOM + 64, ROOM - 64);
		std::uniform_real_distribution<float> height(8.0f, 256.0f);
		std::uniform_real_distribution<float> size(8.0f, 32.0f);
		std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
		for (int i = 0; i < ENTITY_COUNT; ++i)
		{
			Vector half(size(random), size(random), size(random));
			SolidType_t solid = i % 10 == 0 ? SOLIDTYPE_ORIENTED_BOX : SOLIDTYPE_BOX;
			auto pEntity = std::make_unique<CTestEntity>(solid, -half, half);
			pEntity->m_vecOrigin = Vector(across(random), across(random), height(random));
			pEntity->m_angAngles = QAngle(0.0f, solid == SOLIDTYPE_BOX ? 0.0f : yaw(random), 0.0f);
			pEntity->Link(m_pPartition);
			Vector mins, maxs;
			pEntity->GetWorldSurroundingBounds(&mins, &maxs);
			m_EntityMins.push_back(mins - Vector(1, 1, 1));
			m_EntityMaxs.push_back(maxs + Vector(1, 1, 1));
			m_Entities.push_back(std::move(pEntity));
		}

		std::uniform_real_distribution<float> reach(-768.0f, 768.0f);
		std::uniform_real_distribution<float> boxSize(64.0f, 512.0f);
		for (int i = 0; i < SAMPLES; ++i)
		{
			Vector start(across(random), across(random), height(random));
			m_Starts.push_back(start);
			m_Ends.push_back(start + Vector(reach(random), reach(random), reach(random) * 0.25f));
			Vector boxHalf(boxSize(random), boxSize(random), boxSize(random) * 0.25f);
			m_BoxMins.push_back(start - boxHalf);
			m_BoxMaxs.push_back(start + boxHalf);
		}
	}

	bool m_bLoaded;
	std::string m_Error;
	IEngineTraceServer *m_pTrace;
	ISpatialPartition *m_pPartition;
	std::vector<std::unique_ptr<CTestEntity>> m_Entities;
	// Each entity's box as the partition holds it.
	std::vector<Vector> m_EntityMins, m_EntityMaxs;
	std::vector<Vector> m_Starts, m_Ends, m_BoxMins, m_BoxMaxs;
};

BenchLevel &Level()
{
	static BenchLevel s_Level;
	return s_Level;
}

// The level, or null (the benchmark skipped with the reason) when it did not load.
BenchLevel *LoadedLevel(benchmark::State &state)
{
	BenchLevel &level = Level();
	if (level.m_bLoaded)
		return &level;
	state.SkipWithError(("the level does not load: " + level.m_Error).c_str());
	return nullptr;
}

class CWorldOnlyFilter : public ITraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *, int) override { return false; }
	TraceType_t GetTraceType() const override { return TRACETYPE_WORLD_ONLY; }
};

// The trace by brute force: the world, then every entity clipped in turn, the
// nearest hit kept.
void BruteForceTrace(BenchLevel &level, const raydesc_t &ray, traceresult_t &trace)
{
	CWorldOnlyFilter worldOnly;
	level.m_pTrace->TraceRay(ray, MASK_MOVE_SOLID, &worldOnly, &trace);
	for (const auto &pEntity : level.m_Entities)
	{
		traceresult_t one;
		level.m_pTrace->ClipRayToEntity(ray, MASK_MOVE_SOLID, pEntity.get(), &one);
		if (one.m_pEntity && one.m_flFraction < trace.m_flFraction)
			trace = one;
	}
}

raydesc_t LineRay(const Vector &start, const Vector &end)
{
	raydesc_t ray;
	ray.Init(start, end);
	return ray;
}

raydesc_t HullRay(const Vector &start, const Vector &end)
{
	raydesc_t ray;
	ray.Init(start, end, Vector(-16, -16, 0), Vector(16, 16, 72));
	return ray;
}

class CCountingEnumerator : public IPartitionEnumerator
{
public:
	IterationRetval_t EnumElement(IHandleEntity *) override
	{
		++m_nCount;
		return ITERATION_CONTINUE;
	}
	long m_nCount = 0;
};

// Traces the ray made from each sample start and end, by the trace service or
// by brute force; counts the share that hit and the share that hit an entity.
template <typename MakeRay> void RunTraces(benchmark::State &state, const MakeRay &makeRay, bool bruteForce)
{
	BenchLevel *pLevel = LoadedLevel(state);
	if (!pLevel)
		return;
	size_t i = 0;
	long hits = 0, entityHits = 0;
	for (auto _ : state)
	{
		raydesc_t ray = makeRay(pLevel->m_Starts[i % SAMPLES], pLevel->m_Ends[i % SAMPLES]);
		traceresult_t trace;
		if (bruteForce)
			BruteForceTrace(*pLevel, ray, trace);
		else
			pLevel->m_pTrace->TraceRay(ray, MASK_MOVE_SOLID, nullptr, &trace);
		hits += trace.m_flFraction < 1.0f;
		entityHits += trace.m_pEntity != nullptr;
		++i;
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
	state.counters["entity_hit_share"] = static_cast<double>(entityHits) / static_cast<double>(state.iterations());
}

// Queries the partition at each sample box.
void RunBoxQueries(benchmark::State &state, CCountingEnumerator &enumerator)
{
	BenchLevel *pLevel = LoadedLevel(state);
	if (!pLevel)
		return;
	BenchLevel &level = *pLevel;
	size_t i = 0;
	for (auto _ : state)
	{
		level.m_pPartition->EnumerateElementsInBox(PARTLIST_SOLID, level.m_BoxMins[i % SAMPLES],
												   level.m_BoxMaxs[i % SAMPLES], false, &enumerator);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_LineTraces(benchmark::State &state)
{
	RunTraces(state, LineRay, false);
}
BENCHMARK(BM_LineTraces);

void BM_LineTracesBruteForce(benchmark::State &state)
{
	RunTraces(state, LineRay, true);
}
BENCHMARK(BM_LineTracesBruteForce);

void BM_HullTraces(benchmark::State &state)
{
	RunTraces(state, HullRay, false);
}
BENCHMARK(BM_HullTraces);

void BM_HullTracesBruteForce(benchmark::State &state)
{
	RunTraces(state, HullRay, true);
}
BENCHMARK(BM_HullTracesBruteForce);

void BM_PartitionBoxQueries(benchmark::State &state)
{
	CCountingEnumerator enumerator;
	RunBoxQueries(state, enumerator);
	state.counters["found_per_query"] =
		static_cast<double>(enumerator.m_nCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PartitionBoxQueries);

// Every entity's box against the query box.
void BM_PartitionBoxQueriesBruteForce(benchmark::State &state)
{
	BenchLevel *pLevel = LoadedLevel(state);
	if (!pLevel)
		return;
	size_t i = 0;
	long found = 0;
	for (auto _ : state)
	{
		const Vector &mins = pLevel->m_BoxMins[i % SAMPLES];
		const Vector &maxs = pLevel->m_BoxMaxs[i % SAMPLES];
		for (size_t entity = 0; entity < pLevel->m_EntityMins.size(); ++entity)
		{
			const Vector &entityMins = pLevel->m_EntityMins[entity];
			const Vector &entityMaxs = pLevel->m_EntityMaxs[entity];
			found += entityMins.x <= maxs.x && entityMins.y <= maxs.y && entityMins.z <= maxs.z &&
					 entityMaxs.x >= mins.x && entityMaxs.y >= mins.y && entityMaxs.z >= mins.z;
		}
		benchmark::DoNotOptimize(found);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PartitionBoxQueriesBruteForce);

void BM_PartitionBoxQueriesWithFarCrowd(benchmark::State &state)
{
	if (!LoadedLevel(state))
		return;
	BenchLevel &level = Level();
	std::vector<std::unique_ptr<CTestEntity>> crowd;
	std::mt19937 random(11);
	std::uniform_real_distribution<float> far(8192.0f, 30000.0f);
	for (int i = 0; i < state.range(0); ++i)
	{
		crowd.push_back(std::make_unique<CTestEntity>(SOLIDTYPE_BOX, Vector(-16, -16, 0), Vector(16, 16, 72)));
		crowd.back()->m_vecOrigin = Vector(far(random), far(random), 0.0f);
		crowd.back()->Link(level.m_pPartition);
	}
	CCountingEnumerator enumerator;
	RunBoxQueries(state, enumerator);
}
BENCHMARK(BM_PartitionBoxQueriesWithFarCrowd)->Arg(0)->Arg(20000);
} // namespace

// Traces and partition queries on a level the size of a real one: a 4096-unit
// room with 100 pillars, a ramp and water, and 2,000 box entities in the
// spatial partition. Each benchmark runs 100,000 operations; items per second
// are traces or queries per second. The last one repeats the partition queries
// with a crowd of further entities far from the room, which should cost nothing.
#include "support/testentity.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int ENTITY_COUNT = 2000;
constexpr int OPERATIONS = 100000;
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
					   "{ box ( -512 -512 0 ) ( -256 -256 128 ) plane ( -0.5 0 1 ) 128 }\n"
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
		std::string error;
		HostLevel().SetLevel(LoadLevelText("bench", LevelText(), error));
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

	IEngineTraceServer *m_pTrace;
	ISpatialPartition *m_pPartition;
	std::vector<std::unique_ptr<CTestEntity>> m_Entities;
	std::vector<Vector> m_Starts, m_Ends, m_BoxMins, m_BoxMaxs;
};

BenchLevel &Level()
{
	static BenchLevel s_Level;
	return s_Level;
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

// Traces the ray made from each sample start and end; counts the share that hit.
template <typename MakeRay> void RunTraces(benchmark::State &state, const MakeRay &makeRay)
{
	BenchLevel &level = Level();
	size_t i = 0;
	long hits = 0;
	for (auto _ : state)
	{
		raydesc_t ray = makeRay(level.m_Starts[i % SAMPLES], level.m_Ends[i % SAMPLES]);
		traceresult_t trace;
		level.m_pTrace->TraceRay(ray, MASK_MOVE_SOLID, nullptr, &trace);
		hits += trace.m_flFraction < 1.0f;
		++i;
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Queries the partition at each sample box.
void RunBoxQueries(benchmark::State &state, CCountingEnumerator &enumerator)
{
	BenchLevel &level = Level();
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
	RunTraces(state, [](const Vector &start, const Vector &end) {
		raydesc_t ray;
		ray.Init(start, end);
		return ray;
	});
}
BENCHMARK(BM_LineTraces)->Iterations(OPERATIONS);

void BM_HullTraces(benchmark::State &state)
{
	const Vector mins(-16, -16, 0), maxs(16, 16, 72);
	RunTraces(state, [&](const Vector &start, const Vector &end) {
		raydesc_t ray;
		ray.Init(start, end, mins, maxs);
		return ray;
	});
}
BENCHMARK(BM_HullTraces)->Iterations(OPERATIONS);

void BM_PartitionBoxQueries(benchmark::State &state)
{
	CCountingEnumerator enumerator;
	RunBoxQueries(state, enumerator);
	state.counters["found_per_query"] =
		static_cast<double>(enumerator.m_nCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PartitionBoxQueries)->Iterations(OPERATIONS);

void BM_PartitionBoxQueriesWithFarCrowd(benchmark::State &state)
{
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
BENCHMARK(BM_PartitionBoxQueriesWithFarCrowd)->Arg(0)->Arg(20000)->Iterations(OPERATIONS);
} // namespace

// Twenty "prop_ragdoll" people of fifteen parts each (the sample game's
// models/test/ragdoll15.mdl) dropped in a grid onto a floor and settling,
// per tick; beside it, in the same run and on the same level, the physics
// library's own simulate of those ragdolls.
// One iteration is one tick (microseconds; us_per_tick the same). The
// server's tick is the entity framework's game frame, the physics game
// system's frame step (which also copies every ragdoll's pose into its
// networked fields and keeps its bounds) and its pre-client-update hook.
// So that the ragdolls keep settling rather than sleep, the level is started
// again, untimed, every BENCHRAGDOLLS_SETTLE_TICKS ticks. Goal: the server's
// tick at most 1.3 times the library's; measured with --benchmark_min_time=2
// (the benchmarks set no time of their own, so that the smoke test's single
// pass stays short).
// Each benchmark refuses to run when its level does not load (a service, the
// game's files, or a ragdoll of fifteen parts missing).
#include "benchphysicslevel.h"

#include "dlls/entities/frame/gameframe.h"
#include "dlls/physics/ragdolls/ragdollprop.h"

namespace
{
using namespace benchlevel;

constexpr const char *BENCHRAGDOLLS_MODEL = "models/test/ragdoll15.mdl";
constexpr const char *BENCHRAGDOLLS_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n";
constexpr int BENCHRAGDOLLS_COLUMNS = 5;
constexpr int BENCHRAGDOLLS_ROWS = 4;
constexpr int BENCHRAGDOLLS_ELEMENTS = 15;
constexpr float BENCHRAGDOLLS_SPACING = 96.0f;
// Dropped from this height, standing, so that each falls over as it lands.
constexpr float BENCHRAGDOLLS_DROP_HEIGHT = 24.0f;
// About three seconds: long enough to land, fall over and come nearly to rest.
constexpr int BENCHRAGDOLLS_SETTLE_TICKS = 200;

bool SpawnBenchRagdolls()
{
	for (int row = 0; row < BENCHRAGDOLLS_ROWS; ++row)
	{
		for (int column = 0; column < BENCHRAGDOLLS_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHRAGDOLLS_COLUMNS / 2) * BENCHRAGDOLLS_SPACING,
								(row - BENCHRAGDOLLS_ROWS / 2) * BENCHRAGDOLLS_SPACING, BENCHRAGDOLLS_DROP_HEIGHT);
			auto *pRagdoll = dynamic_cast<CRagdollProp *>(
				SpawnBenchEntity("prop_ragdoll", {{"model", BENCHRAGDOLLS_MODEL}, {"origin", BenchVectorText(origin)}}));
			if (!pRagdoll || pRagdoll->GetRagdoll().listCount != BENCHRAGDOLLS_ELEMENTS)
				return false;
		}
	}
	return true;
}

bool StartBenchRagdollLevel()
{
	return StartBenchPhysicsLevel("bench_ragdolls", BENCHRAGDOLLS_FLOOR, SpawnBenchRagdolls);
}

template <typename RunTick> void RunBenchRagdollTicks(benchmark::State &state, RunTick runTick)
{
	if (!StartBenchRagdollLevel())
	{
		state.SkipWithError("the level of ragdolls did not load");
		StopBenchPhysicsLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		if (tick > BENCHRAGDOLLS_SETTLE_TICKS)
		{
			state.PauseTiming();
			StopBenchPhysicsLevel();
			const bool bStarted = StartBenchRagdollLevel();
			tick = 1;
			state.ResumeTiming();
			if (!bStarted)
			{
				state.SkipWithError("the level of ragdolls did not load again");
				break;
			}
		}
		SetTick(++tick);
		runTick();
	}
	StopBenchPhysicsLevel();
	SetPerTick(state);
}

void BM_ServerRagdollsTick(benchmark::State &state)
{
	RunBenchRagdollTicks(state, [] {
		RunGameFrame(true);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
		PhysicsGameSystem().PreClientUpdate();
	});
}

void BM_LibraryRagdollsSimulateTick(benchmark::State &state)
{
	RunBenchRagdollTicks(state, [] { physenv->Simulate(0.015f); });
}
} // namespace

BENCHMARK(BM_ServerRagdollsTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryRagdollsSimulateTick)->Unit(benchmark::kMicrosecond);

// The server's physics tick on a level of 2,000 "prop_physics" crates (the
// sample game's models/props/crate_physics.mdl, 32 units, 30 kg): 1,800 stand
// asleep in a grid on the floor and 200 fall from 64 to 192 units onto a
// clear part of it, put back up every 60 ticks so each tick of a run sees the
// same cycle of falls and landings. Beside it, in the same run and on the same
// world, the physics library's own simulate of a tick.
// One iteration is one tick (microseconds; us_per_tick the same), measured
// with --benchmark_min_time=2 (the benchmarks set no time of their own, so
// that the smoke test's single pass stays short). The server's tick is the
// physics game system's frame step (the library's simulate, each awake body
// handing its placement to its entity, the shadow list, the collision
// listener's queues) and its pre-client-update hook (the tick's impact
// sounds). Goals: the server's tick costs at most 1.3 times the
// library's simulate, and under 1.5 ms.
// Each benchmark refuses to run when its level does not load (a service, the
// game's file system or a crate's body missing) or when a crate ends below the
// floor.
#include "benchphysicslevel.h"

#include "dlls/physics/props/physicsprop.h"
#include "interfaces/iqphysicsobject.h"

#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr const char *BENCHSRV_CRATE = "models/props/crate_physics.mdl";
constexpr const char *BENCHSRV_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) } }\n";
constexpr int BENCHSRV_RESTING_COLUMNS = 45;
constexpr int BENCHSRV_RESTING_ROWS = 40;
constexpr float BENCHSRV_RESTING_SPACING = 48.0f;
constexpr int BENCHSRV_FALLING_COLUMNS = 20;
constexpr int BENCHSRV_FALLING_ROWS = 10;
constexpr float BENCHSRV_FALLING_SPACING = 64.0f;
// The falling crates' part of the floor begins here, clear of the resting grid.
constexpr float BENCHSRV_FALLING_FIRST_Y = 1100.0f;
constexpr int BENCHSRV_FALL_CYCLE_TICKS = 60;
// A crate stands on its origin and sinks a few units into the floor in the
// tick it lands; one half its height below it fell through.
constexpr float BENCHSRV_LOWEST_ORIGIN = -16.0f;

struct BenchServerCrate
{
	CBaseEntity *m_pEntity = nullptr;
	Vector m_Start;
};

struct BenchServerLevel
{
	std::vector<BenchServerCrate> m_Resting;
	std::vector<BenchServerCrate> m_Falling;
};

CBaseEntity *SpawnBenchServerCrate(const Vector &origin, bool bAsleep)
{
	CBaseEntity *pCrate = SpawnBenchEntity("prop_physics", {{"model", BENCHSRV_CRATE},
															 {"origin", BenchVectorText(origin)},
															 {"spawnflags", bAsleep ? "1" : "0"}});
	auto *pProp = dynamic_cast<CPhysicsProp *>(pCrate);
	return pProp && pProp->GetPhysicsObject() ? pProp : nullptr;
}

bool SpawnBenchServerCrates(BenchServerLevel &level)
{
	for (int row = 0; row < BENCHSRV_RESTING_ROWS; ++row)
	{
		for (int column = 0; column < BENCHSRV_RESTING_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHSRV_RESTING_COLUMNS / 2) * BENCHSRV_RESTING_SPACING,
								(row - BENCHSRV_RESTING_ROWS / 2) * BENCHSRV_RESTING_SPACING, 0.0f);
			CBaseEntity *pCrate = SpawnBenchServerCrate(origin, true);
			if (!pCrate)
				return false;
			level.m_Resting.push_back({pCrate, origin});
		}
	}
	for (int i = 0; i < BENCHSRV_FALLING_ROWS * BENCHSRV_FALLING_COLUMNS; ++i)
	{
		const int row = i / BENCHSRV_FALLING_COLUMNS, column = i % BENCHSRV_FALLING_COLUMNS;
		// Staggered heights, so the crates land on different ticks.
		const Vector origin((column - BENCHSRV_FALLING_COLUMNS / 2) * BENCHSRV_FALLING_SPACING,
							BENCHSRV_FALLING_FIRST_Y + row * BENCHSRV_FALLING_SPACING, 64.0f + (i % 5) * 32.0f);
		CBaseEntity *pCrate = SpawnBenchServerCrate(origin, false);
		if (!pCrate)
			return false;
		level.m_Falling.push_back({pCrate, origin});
	}
	return true;
}

// The falling crates back at their heights, still and awake.
void RestartBenchServerFalls(BenchServerLevel &level)
{
	for (const BenchServerCrate &crate : level.m_Falling)
	{
		IPhysicsObject *pBody = crate.m_pEntity->GetPhysicsObject();
		pBody->SetPosition(crate.m_Start, QAngle(0, 0, 0), true);
		const Vector still(0, 0, 0);
		const AngularImpulse noSpin(0, 0, 0);
		pBody->SetVelocity(&still, &noSpin);
		pBody->Wake();
	}
}

bool BenchServerCratesAboveTheFloor(const BenchServerLevel &level)
{
	for (const std::vector<BenchServerCrate> *pCrates : {&level.m_Resting, &level.m_Falling})
	{
		for (const BenchServerCrate &crate : *pCrates)
		{
			Vector origin;
			crate.m_pEntity->GetPhysicsObject()->GetPosition(&origin, nullptr);
			if (!(origin.z >= BENCHSRV_LOWEST_ORIGIN))
				return false;
		}
	}
	return true;
}

template <typename RunTick> void RunBenchServerTicks(benchmark::State &state, RunTick runTick)
{
	BenchServerLevel level;
	if (!StartBenchPhysicsLevel("bench_physics_server", BENCHSRV_FLOOR,
								[&level] { return SpawnBenchServerCrates(level); }))
	{
		state.SkipWithError("the level of crates did not load");
		StopBenchPhysicsLevel();
		return;
	}
	int tick = 1;
	long long activeTotal = 0;
	for (auto _ : state)
	{
		if (tick % BENCHSRV_FALL_CYCLE_TICKS == 1)
		{
			state.PauseTiming();
			RestartBenchServerFalls(level);
			state.ResumeTiming();
		}
		SetTick(++tick);
		runTick();
		activeTotal += physenv->GetActiveObjectCount();
	}
	const bool bAboveTheFloor = BenchServerCratesAboveTheFloor(level);
	StopBenchPhysicsLevel();
	if (!bAboveTheFloor)
	{
		state.SkipWithError("a crate ended below the floor");
		return;
	}
	SetPerTick(state);
	if (state.iterations() > 0)
		state.counters["awake"] = static_cast<double>(activeTotal) / static_cast<double>(state.iterations());
}

void BM_ServerPhysicsTick(benchmark::State &state)
{
	RunBenchServerTicks(state, [] {
		PhysicsGameSystem().FrameUpdatePostEntityThink();
		PhysicsGameSystem().PreClientUpdate();
	});
}

void BM_LibrarySimulateTick(benchmark::State &state)
{
	RunBenchServerTicks(state, [] { physenv->Simulate(0.015f); });
}
} // namespace

BENCHMARK(BM_ServerPhysicsTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibrarySimulateTick)->Unit(benchmark::kMicrosecond);

// 500 physics crates (the sample game's models/props/crate_physics.mdl) falling
// through a "trigger_qphysics_motion" (half gravity, a speed limit and extra
// air) and a "trigger_wind" over the same space, beside the same crates
// falling without volumes, in the same run and on the same world.
// One iteration is a fresh level played for 300 ticks; us_per_tick is the time
// of one tick (the level's start and end are not timed); measured with
// --benchmark_min_time=3 (the benchmarks set no time of their own, so that
// the smoke test's single pass stays short). A tick is the entity
// framework's game frame (the wind's think) and the physics game system's
// frame step, which runs the volumes' motion controllers. Goal: the volumes'
// level within 1.3 times the plain one.
// Each benchmark refuses to run when its level does not load (a service, the
// game's files, a crate's body or a volume's controller missing), and the
// volumes' one when its motion volume does not hold every crate at the end.
#include "benchphysicslevel.h"

#include "dlls/entities/frame/gameframe.h"
#include "dlls/physics/props/physicsprop.h"
#include "dlls/world/triggers/triggerqphysicsmotion.h"
#include "dlls/world/triggers/triggerwind.h"
#include "interfaces/iqphysicsobject.h"

namespace
{
using namespace benchlevel;

constexpr const char *BENCHVOLUMES_CRATE = "models/props/crate_physics.mdl";
// A far floor, and brush "*1": the space the crates fall through for 300 ticks.
constexpr const char *BENCHVOLUMES_WORLD =
	"{ \"classname\" \"worldspawn\" { box ( -4096 -4096 -12016 ) ( 4096 4096 -12000 ) } }\n"
	"{ \"classname\" \"func_volume\" { box ( -2048 -2048 -8000 ) ( 2048 2048 512 ) } }\n";
constexpr int BENCHVOLUMES_COLUMNS = 25;
constexpr int BENCHVOLUMES_ROWS = 20;
constexpr float BENCHVOLUMES_SPACING = 48.0f;
constexpr int BENCHVOLUMES_TICKS = 300;

bool SpawnBenchCrates()
{
	for (int row = 0; row < BENCHVOLUMES_ROWS; ++row)
	{
		for (int column = 0; column < BENCHVOLUMES_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHVOLUMES_COLUMNS / 2) * BENCHVOLUMES_SPACING,
								(row - BENCHVOLUMES_ROWS / 2) * BENCHVOLUMES_SPACING, 0.0f);
			CBaseEntity *pCrate =
				SpawnBenchEntity("prop_physics", {{"model", BENCHVOLUMES_CRATE}, {"origin", BenchVectorText(origin)}});
			if (!dynamic_cast<CPhysicsProp *>(pCrate) || !pCrate->GetPhysicsObject())
				return false;
			pCrate->GetPhysicsObject()->Wake();
		}
	}
	return true;
}

// The crates the motion volume holds; -1 without the volume.
int CratesHeldByTheVolume()
{
	auto *pMotion = dynamic_cast<CTriggerQPhysicsMotion *>(gEntList.FindEntityByClassname(nullptr, "trigger_qphysics_motion"));
	return pMotion && pMotion->Controller() ? pMotion->Controller()->CountObjects() : -1;
}

bool SpawnBenchVolumes()
{
	auto *pMotion = dynamic_cast<CTriggerQPhysicsMotion *>(
		SpawnBenchEntity("trigger_qphysics_motion", {{"model", "*1"},
													 {"spawnflags", "8"},
													 {"SetGravityScale", "0.5"},
													 {"SetVelocityLimit", "400"},
													 {"SetAdditionalAirDensity", "2"}}));
	auto *pWind = dynamic_cast<CTriggerWind *>(
		SpawnBenchEntity("trigger_wind", {{"model", "*1"}, {"spawnflags", "8"}, {"Speed", "20"}, {"SpeedNoise", "5"}}));
	return pMotion && pMotion->Controller() && pWind && pWind->WindController();
}

void RunBenchVolumeLevel(benchmark::State &state, bool bVolumes)
{
	for (auto _ : state)
	{
		state.PauseTiming();
		const bool bLoaded = StartBenchPhysicsLevel("bench_physicsvolumes", BENCHVOLUMES_WORLD, [bVolumes] {
			return SpawnBenchCrates() && (!bVolumes || SpawnBenchVolumes());
		});
		if (!bLoaded)
		{
			StopBenchPhysicsLevel();
			state.SkipWithError("the level of crates and volumes did not load");
			return;
		}
		state.ResumeTiming();
		for (int tick = 2; tick < 2 + BENCHVOLUMES_TICKS; ++tick)
		{
			SetTick(tick);
			RunGameFrame(true);
			PhysicsGameSystem().FrameUpdatePostEntityThink();
		}
		state.PauseTiming();
		const bool bHeld = !bVolumes || CratesHeldByTheVolume() == BENCHVOLUMES_COLUMNS * BENCHVOLUMES_ROWS;
		StopBenchPhysicsLevel();
		if (!bHeld)
		{
			state.SkipWithError("the motion volume does not hold every crate");
			return;
		}
		state.ResumeTiming();
	}
	state.counters["us_per_tick"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * BENCHVOLUMES_TICKS * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CratesInPhysicsVolumes(benchmark::State &state)
{
	RunBenchVolumeLevel(state, true);
}

void BM_CratesWithoutVolumes(benchmark::State &state)
{
	RunBenchVolumeLevel(state, false);
}
} // namespace

BENCHMARK(BM_CratesInPhysicsVolumes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CratesWithoutVolumes)->Unit(benchmark::kMillisecond);

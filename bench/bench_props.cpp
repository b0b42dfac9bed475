// A level of 2,000 entities per tick: 1,625 "prop_physics" crates (the sample
// game's models/props/crate_physics.mdl) asleep in a grid on the floor and
// 125 "prop_dynamic" machines (models/props/machine.mdl) playing their idle
// sequence, each with its two bone followers, whose physics shadows follow
// the animated bones every think. Followers are networked entities, so props
// and followers together stay within the level's 2,048 networked entities;
// every follower is also in the physics support's list of shadow-controlled
// entities, whose shared pool of 256 nodes never grows, so the level's 250
// followers leave room for a player's shadow. Beside it, in the same run and
// on the same world, the physics library's own simulate of a tick.
// One iteration is one tick (microseconds; us_per_tick the same). The
// server's tick is the entity framework's game frame (the machines' thinks,
// which advance their animation and drive their followers), the physics game
// system's frame step and its pre-client-update hook. Goal: under 1.5 ms;
// measured with --benchmark_min_time=2 (the benchmarks set no time of their
// own, so that the smoke test's single pass stays short).
// Each benchmark refuses to run when its level does not load (a service, the
// game's files, a crate's body or a machine's followers missing).
#include "benchphysicslevel.h"

#include "dlls/entities/frame/gameframe.h"
#include "dlls/physics/props/dynamicprop.h"
#include "dlls/physics/props/physicsprop.h"

namespace
{
using namespace benchlevel;

constexpr const char *BENCHPROPS_CRATE = "models/props/crate_physics.mdl";
constexpr const char *BENCHPROPS_MACHINE = "models/props/machine.mdl";
constexpr const char *BENCHPROPS_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -4096 -4096 -16 ) ( 4096 4096 0 ) } }\n";
constexpr int BENCHPROPS_CRATE_COLUMNS = 65;
constexpr int BENCHPROPS_CRATE_ROWS = 25;
constexpr float BENCHPROPS_CRATE_SPACING = 48.0f;
constexpr int BENCHPROPS_MACHINE_COLUMNS = 25;
constexpr int BENCHPROPS_MACHINE_ROWS = 5;
constexpr int BENCHPROPS_FOLLOWERS_PER_MACHINE = 2;
// The nodes of the shadow-controlled entities' pool (the level's only shadows
// are the followers).
constexpr int BENCHPROPS_MOST_SHADOWS = 256;
static_assert(BENCHPROPS_MACHINE_COLUMNS * BENCHPROPS_MACHINE_ROWS * BENCHPROPS_FOLLOWERS_PER_MACHINE <
				  BENCHPROPS_MOST_SHADOWS,
			  "the followers fit the shadow-controlled entities with room for a player's");
static_assert(BENCHPROPS_CRATE_COLUMNS * BENCHPROPS_CRATE_ROWS +
					  BENCHPROPS_MACHINE_COLUMNS * BENCHPROPS_MACHINE_ROWS * (1 + BENCHPROPS_FOLLOWERS_PER_MACHINE) ==
				  2000,
			  "the level's 2,000 entities");
constexpr float BENCHPROPS_MACHINE_SPACING = 128.0f;
// The machines' part of the floor begins here, clear of the crates.
constexpr float BENCHPROPS_MACHINE_FIRST_Y = 1024.0f;

bool SpawnBenchCrates()
{
	for (int row = 0; row < BENCHPROPS_CRATE_ROWS; ++row)
	{
		for (int column = 0; column < BENCHPROPS_CRATE_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHPROPS_CRATE_COLUMNS / 2) * BENCHPROPS_CRATE_SPACING,
								(row - BENCHPROPS_CRATE_ROWS / 2) * BENCHPROPS_CRATE_SPACING, 0.0f);
			CBaseEntity *pCrate = SpawnBenchEntity(
				"prop_physics", {{"model", BENCHPROPS_CRATE}, {"origin", BenchVectorText(origin)}, {"spawnflags", "1"}});
			if (!dynamic_cast<CPhysicsProp *>(pCrate) || !pCrate->GetPhysicsObject())
				return false;
		}
	}
	return true;
}

bool SpawnBenchMachines()
{
	for (int row = 0; row < BENCHPROPS_MACHINE_ROWS; ++row)
	{
		for (int column = 0; column < BENCHPROPS_MACHINE_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHPROPS_MACHINE_COLUMNS / 2) * BENCHPROPS_MACHINE_SPACING,
								BENCHPROPS_MACHINE_FIRST_Y + row * BENCHPROPS_MACHINE_SPACING, 0.0f);
			auto *pMachine = dynamic_cast<CDynamicProp *>(SpawnBenchEntity(
				"prop_dynamic", {{"model", BENCHPROPS_MACHINE}, {"origin", BenchVectorText(origin)},
								 {"DefaultAnim", "idle"}, {"solid", "6"}}));
			if (!pMachine || !pMachine->m_pBoneFollowerManager ||
				pMachine->m_pBoneFollowerManager->Count() != BENCHPROPS_FOLLOWERS_PER_MACHINE)
				return false;
		}
	}
	return true;
}

template <typename RunTick> void RunBenchPropTicks(benchmark::State &state, RunTick runTick)
{
	if (!StartBenchPhysicsLevel("bench_props", BENCHPROPS_FLOOR, [] { return SpawnBenchCrates() && SpawnBenchMachines(); }))
	{
		state.SkipWithError("the level of props did not load");
		StopBenchPhysicsLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick();
	}
	StopBenchPhysicsLevel();
	SetPerTick(state);
}

void BM_ServerPropsTick(benchmark::State &state)
{
	RunBenchPropTicks(state, [] {
		RunGameFrame(true);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
		PhysicsGameSystem().PreClientUpdate();
	});
}

void BM_LibrarySimulateTick(benchmark::State &state)
{
	RunBenchPropTicks(state, [] { physenv->Simulate(0.015f); });
}
} // namespace

BENCHMARK(BM_ServerPropsTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibrarySimulateTick)->Unit(benchmark::kMicrosecond);

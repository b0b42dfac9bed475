// The NPC base's think on a level of 200 standing "monster_generic" NPCs on
// the sample NPC biped (models/characters/npc_biped.mdl), each in its idle
// schedule and playing its idle sequence, beside the same level with 200
// "prop_dynamic"s of the same model playing the same idle sequence, in the
// same run and on the same world. One iteration is one server tick: the
// entity framework's game frame (the thinks) and the physics game system's
// frame step; each benchmark runs its level 300 ticks (microseconds;
// us_per_tick the same). Goal: the NPCs' tick at most 2.5 times the props'.
// Each benchmark refuses to run when its level does not load (a service, the
// game's files, an NPC that is no NPC or one that does not play its idle).
#include "benchphysicslevel.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/physics/props/dynamicprop.h"

namespace
{
using namespace benchlevel;

constexpr const char *BENCHNPC_MODEL = "models/characters/npc_biped.mdl";
constexpr const char *BENCHNPC_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -4096 -4096 -16 ) ( 4096 4096 0 ) } }\n";
constexpr int BENCHNPC_COLUMNS = 20;
constexpr int BENCHNPC_ROWS = 10;
static_assert(BENCHNPC_COLUMNS * BENCHNPC_ROWS == 200, "the level's 200 characters");
constexpr float BENCHNPC_SPACING = 64.0f;
constexpr int BENCHNPC_TICKS = 300;
// The model's idle sequence.
constexpr int BENCHNPC_IDLE_SEQUENCE = 0;

// Where the character of the row and column stands: just above the floor.
Vector BenchPlace(int row, int column)
{
	return Vector((column - BENCHNPC_COLUMNS / 2) * BENCHNPC_SPACING, (row - BENCHNPC_ROWS / 2) * BENCHNPC_SPACING,
				  1.0f);
}

template <typename SpawnOne> bool SpawnBenchCharacters(SpawnOne spawnOne)
{
	for (int row = 0; row < BENCHNPC_ROWS; ++row)
	{
		for (int column = 0; column < BENCHNPC_COLUMNS; ++column)
		{
			CBaseAnimating *pCharacter = spawnOne(BenchVectorText(BenchPlace(row, column)));
			if (!pCharacter || pCharacter->GetSequence() != BENCHNPC_IDLE_SEQUENCE)
				return false;
		}
	}
	return true;
}

bool SpawnBenchNPCs()
{
	BindBenchGameSounds();
	return SpawnBenchCharacters([](const std::string &origin) -> CBaseAnimating * {
		CAI_BaseNPC *pNPC =
			ToAINPC(SpawnBenchEntity("monster_generic", {{"model", BENCHNPC_MODEL}, {"origin", origin}}));
		return pNPC && pNPC->GetActivity() == ACT_IDLE ? pNPC : nullptr;
	});
}

bool SpawnBenchProps()
{
	return SpawnBenchCharacters([](const std::string &origin) -> CBaseAnimating * {
		return dynamic_cast<CDynamicProp *>(SpawnBenchEntity(
			"prop_dynamic", {{"model", BENCHNPC_MODEL}, {"origin", origin}, {"DefaultAnim", "idle"}}));
	});
}

template <typename SpawnEntities>
void RunBenchCharacterTicks(benchmark::State &state, const char *pszLevel, SpawnEntities spawnEntities)
{
	if (!StartBenchPhysicsLevel(pszLevel, BENCHNPC_FLOOR, spawnEntities))
	{
		state.SkipWithError("the level of characters did not load");
		StopBenchPhysicsLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		RunGameFrame(true);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	}
	StopBenchPhysicsLevel();
	SetPerTick(state);
}

void BM_StandingNPCsTick(benchmark::State &state)
{
	RunBenchCharacterTicks(state, "bench_npc_think", SpawnBenchNPCs);
}

void BM_IdlePropsTick(benchmark::State &state)
{
	RunBenchCharacterTicks(state, "bench_npc_props", SpawnBenchProps);
}
} // namespace

BENCHMARK(BM_StandingNPCsTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHNPC_TICKS);
BENCHMARK(BM_IdlePropsTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHNPC_TICKS);

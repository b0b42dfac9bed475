// The entity framework's creation and level loading, each beside a reference
// doing comparable work in the same run:
// - creating and removing 2,000 entities (factory, slot, edict, delete list)
//   against new/delete of 2,000 zero-filled blocks of the entity's size;
// - loading a generated level of 4,000 entities (half networked, half
//   server-only, in parent chains of four) against one tokenizer pass over the
//   same text.
// The counter us_per_entity is microseconds per entity.
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/util/util.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each benchmark that makes entities calls InstallEngine first and EndLevel last, since they share
// the global entity list and string pool, and one run's leftovers would spoil the next one's
// counts. The two references create no entities and skip both calls. All four finish in
// SetPerEntity, so their figures compare directly.
constexpr int CREATED_ENTITIES = 2000;
constexpr int LEVEL_ENTITIES = 4000;
constexpr int CHAIN_LENGTH = 4;

class CBenchLogic : public CLogicalEntity
{
};
ENTITY_FACTORY(bench_logic, CBenchLogic);

CServerFrameState g_Globals;

void InstallEngine()
{
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	SpewOutputFunc(benchlevel::QuietSpew);
	benchlevel::g_LevelWarnings.clear();
}

// Entities go before the string pool, because they refer to pooled strings such as their class
// name.
void EndLevel()
{
	gEntList.Clear();
	GameStringPool_LevelShutdown();
}

// Each parent is written before its child. Entity 5, for example, is a bench_logic named "ent5"
// with parent "ent4" and origin "5 0 16", while entity 4 starts a new chain and gets no parent
// key.
std::string LevelText()
{
	std::string text;
	for (int i = 0; i < LEVEL_ENTITIES; ++i)
	{
		bool networked = i % 2 == 0;
		text += "{\n\"classname\" \"";
		text += networked ? "info_landmark" : "bench_logic";
		text += "\"\n\"targetname\" \"ent" + std::to_string(i) + "\"\n";
		if (i % CHAIN_LENGTH != 0)
			text += "\"parentname\" \"ent" + std::to_string(i - 1) + "\"\n";
		text += "\"origin\" \"" + std::to_string(i % 64) + " " + std::to_string(i / 64) + " 16\"\n";
		text += "\"angles\" \"0 " + std::to_string(i % 360) + " 0\"\n\"spawnflags\" \"1\"\n}\n";
	}
	return text;
}

void SetPerEntity(benchmark::State &state, int entities)
{
	state.SetItemsProcessed(state.iterations() * entities);
	// The rate divides the value by the elapsed seconds and the inversion flips that to seconds
	// per million entities, which is microseconds per entity. Ten iterations of 2,000 entities
	// give 0.02, so a run of 0.02 seconds reports 1.
	state.counters["us_per_entity"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * entities * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CreateRemoveEntities(benchmark::State &state)
{
	InstallEngine();
	std::vector<CBaseEntity *> entities(CREATED_ENTITIES);
	for (auto _ : state)
	{
		for (CBaseEntity *&pEntity : entities)
			pEntity = CreateEntityByName("info_landmark");
		if (!entities.back())
		{
			state.SkipWithError("info_landmark could not be created");
			break;
		}
		for (CBaseEntity *pEntity : entities)
			UTIL_Remove(pEntity);
		// Emptying the delete list inside the timed loop charges the deferred deletion to this
		// benchmark and keeps removed entities from piling up across iterations.
		gEntList.CleanupDeleteList();
	}
	EndLevel();
	SetPerEntity(state, CREATED_ENTITIES);
}
BENCHMARK(BM_CreateRemoveEntities);

void BM_NewDeletePlainBlocks(benchmark::State &state)
{
	std::vector<std::unique_ptr<std::byte[]>> blocks(CREATED_ENTITIES);
	for (auto _ : state)
	{
		for (auto &block : blocks)
			block = std::make_unique<std::byte[]>(sizeof(CPointEntity));
		// Makes the block pointers count as used, so the compiler cannot drop the allocations.
		benchmark::DoNotOptimize(blocks.data());
		for (auto &block : blocks)
			block.reset();
	}
	SetPerEntity(state, CREATED_ENTITIES);
}
BENCHMARK(BM_NewDeletePlainBlocks);

void BM_ParseAllEntities(benchmark::State &state)
{
	InstallEngine();
	std::string text = LevelText();
	for (auto _ : state)
	{
		MapEntity_ParseAllEntities(text.c_str());
		state.PauseTiming();
		// The count is read before EndLevel empties the list. Both run with the clock stopped, so
		// only parsing and spawning are timed.
		bool loaded = gEntList.NumberOfEntities() == LEVEL_ENTITIES;
		EndLevel();
		state.ResumeTiming();
		if (!loaded)
		{
			state.SkipWithError("the generated level did not load all its entities");
			break;
		}
		if (benchlevel::RefuseOnLevelWarnings(state))
			break;
	}
	SetPerEntity(state, LEVEL_ENTITIES);
}
BENCHMARK(BM_ParseAllEntities)->Unit(benchmark::kMillisecond);

void BM_TokenizeLevelText(benchmark::State &state)
{
	std::string text = LevelText();
	char token[MAPKEY_MAXLENGTH];
	for (auto _ : state)
	{
		int tokens = 0;
		// The returned pointer is where the next call resumes, and null ends the pass.
		for (const char *p = MapEntity_ParseToken(text.c_str(), token); p; p = MapEntity_ParseToken(p, token))
			++tokens;
		benchmark::DoNotOptimize(tokens);
	}
	SetPerEntity(state, LEVEL_ENTITIES);
}
BENCHMARK(BM_TokenizeLevelText)->Unit(benchmark::kMillisecond);
} // namespace

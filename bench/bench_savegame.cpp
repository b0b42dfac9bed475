// Save games of a level of 2,000 entities, each beside a reference doing the
// same work plainly in the same run:
// - saving the entity block (table, every entity's fields through its
//   description chain, block headers) against copying the same saved members
//   with memcpy into one buffer;
// - loading it (creating every entity, reading its fields, restore hooks)
//   against creating the same entities and copying the same bytes back out.
// Counters: ms per save or load and the bytes written. A load counts only when
// every entity came back with its class, name, parent and place.
#include "benchlevel.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/saverestore/createsavegamedata.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int LEVEL_ENTITIES = 2000;

// 2,000 named point entities in parent chains of four, with outputs.
bool LoadLevel()
{
	std::string text;
	for (int i = 0; i < LEVEL_ENTITIES; ++i)
	{
		text += "{\n\"classname\" \"info_landmark\"\n\"targetname\" \"ent" + std::to_string(i) + "\"\n";
		if (i % 4 != 0)
			text += "\"parentname\" \"ent" + std::to_string(i - 1) + "\"\n";
		text += "\"origin\" \"" + std::to_string(i % 64) + " " + std::to_string(i / 64) + " 16\"\n";
		text += "\"OnUser1\" \"ent" + std::to_string((i + 1) % LEVEL_ENTITIES) + ",FireUser2,,0.5\"\n}\n";
	}
	MapEntity_ParseAllEntities(text.c_str());
	return gEntList.NumberOfEntities() == LEVEL_ENTITIES;
}

// Each entity's class, name, parent name, place and the name of what it is
// attached to, one line an entity, in a fixed order.
std::vector<std::string> LevelFields()
{
	std::vector<std::string> fields;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		const Vector &origin = pEntity->GetLocalOrigin();
		const CBaseEntity *pParent = pEntity->GetMoveParent();
		fields.push_back(std::string(pEntity->GetClassname()) + " " + STRING(pEntity->GetEntityName()) + " " +
						 STRING(pEntity->GetParentName()) + " " + std::to_string(origin.x) + " " +
						 std::to_string(origin.y) + " " + std::to_string(origin.z) + " " +
						 (pParent ? STRING(pParent->GetEntityName()) : "-"));
	}
	std::sort(fields.begin(), fields.end());
	return fields;
}

// A finished save: the record and where its block headers begin.
struct SavedLevel
{
	CSaveGameData *m_pData = nullptr;
	int m_nHeaderStart = 0;
};

SavedLevel SaveLevel()
{
	SavedLevel saved;
	saved.m_pData = CreateSaveGameData(0);
	ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
	pSet->PreSave(saved.m_pData);
	CSave save(saved.m_pData);
	pSet->Save(&save);
	saved.m_nHeaderStart = save.GetWritePos();
	pSet->WriteSaveHeaders(&save);
	pSet->PostSave();
	return saved;
}

void FreeSaveData(CSaveGameData *pData)
{
	if (benchlevel::g_Globals.m_pSaveData == pData)
		benchlevel::g_Globals.m_pSaveData = nullptr;
	EngineServer().SaveFreeMemory(pData->m_pTokens);
	EngineServer().SaveFreeMemory(pData);
}

// The reference's copy: each saved member's bytes, description chain and embedded maps included.
void CopySavedMembers(const char *pObject, const datadescmap_t *pMap, std::vector<char> &out)
{
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &field = pMap->m_pEntries[i];
			if (!(field.m_nFlags & FIELDFLAG_SAVE) || field.m_nFieldType == FIELD_CUSTOM)
				continue;
			if (field.m_nFieldType == FIELD_EMBEDDED)
			{
				if (!(field.m_nFlags & FIELDFLAG_POINTER))
					CopySavedMembers(pObject + field.m_nOffset, field.m_pEmbeddedMap, out);
				continue;
			}
			const size_t at = out.size();
			out.resize(at + field.m_nSizeInBytes);
			memcpy(out.data() + at, pObject + field.m_nOffset, field.m_nSizeInBytes);
		}
	}
}

void SetPerSave(benchmark::State &state, size_t bytes)
{
	state.counters["ms_each"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
												   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["bytes"] = static_cast<double>(bytes);
}

class SaveGameBench : public benchmark::Fixture
{
public:
	void SetUp(benchmark::State &state) override
	{
		benchlevel::BeginLevel();
		benchlevel::SetTick(1000);
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
		if (!LoadLevel())
			state.SkipWithError("the generated level did not load all its entities");
		else
			benchlevel::RefuseOnLevelWarnings(state);
	}
	void TearDown(benchmark::State &) override
	{
		benchlevel::EndLevel();
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
	}
};
} // namespace

BENCHMARK_DEFINE_F(SaveGameBench, SaveEntityBlock)(benchmark::State &state)
{
	size_t bytes = 0;
	for (auto _ : state)
	{
		SavedLevel saved = SaveLevel();
		bytes = static_cast<size_t>(saved.m_pData->m_nUsedBytes);
		const bool bFailed = saved.m_pData->m_bWriteFailed;
		FreeSaveData(saved.m_pData);
		if (bFailed)
		{
			state.SkipWithError("the level's save failed");
			break;
		}
	}
	SetPerSave(state, bytes);
}
BENCHMARK_REGISTER_F(SaveGameBench, SaveEntityBlock)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SaveGameBench, MemcpySavedMembersReference)(benchmark::State &state)
{
	std::vector<char> out;
	for (auto _ : state)
	{
		out.clear();
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
			CopySavedMembers(reinterpret_cast<const char *>(pEntity), pEntity->GetDataDescMap(), out);
		benchmark::DoNotOptimize(out.data());
	}
	SetPerSave(state, out.size());
}
BENCHMARK_REGISTER_F(SaveGameBench, MemcpySavedMembersReference)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SaveGameBench, LoadEntityBlock)(benchmark::State &state)
{
	const std::vector<std::string> savedFields = LevelFields();
	SavedLevel saved = SaveLevel();
	const std::vector<char> data(saved.m_pData->m_pBaseData, saved.m_pData->m_pBaseData + saved.m_pData->m_nUsedBytes);
	std::vector<const char *> tokens(saved.m_pData->m_pTokens,
									 saved.m_pData->m_pTokens + saved.m_pData->m_nTokenCount);
	FreeSaveData(saved.m_pData);
	for (auto _ : state)
	{
		state.PauseTiming();
		benchlevel::EndLevel();
		benchlevel::BeginLevel();
		benchlevel::SetTick(1000);
		CSaveGameData *pData = CreateSaveGameData(0);
		memcpy(pData->m_pBaseData, data.data(), data.size());
		std::copy(tokens.begin(), tokens.end(), pData->m_pTokens);
		state.ResumeTiming();

		BeginRestoreEntities();
		{
			CRestore restore(pData);
			restore.SetReadPos(saved.m_nHeaderStart);
			g_pGameSaveRestoreBlockSet->PreRestore();
			g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
			restore.SetReadPos(0);
			g_pGameSaveRestoreBlockSet->Restore(&restore, true);
			g_pGameSaveRestoreBlockSet->PostRestore();
		}
		EndRestoreEntities();

		state.PauseTiming();
		FreeSaveData(pData);
		const bool bLoaded = gEntList.NumberOfEntities() == LEVEL_ENTITIES && LevelFields() == savedFields;
		state.ResumeTiming();
		if (!bLoaded)
		{
			state.SkipWithError("the load did not bring back every entity with its fields");
			break;
		}
		if (benchlevel::RefuseOnLevelWarnings(state))
			break;
	}
	SetPerSave(state, data.size());
}
BENCHMARK_REGISTER_F(SaveGameBench, LoadEntityBlock)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SaveGameBench, CreateAndMemcpyBackReference)(benchmark::State &state)
{
	std::vector<char> out;
	std::vector<std::string> classes;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		CopySavedMembers(reinterpret_cast<const char *>(pEntity), pEntity->GetDataDescMap(), out);
		classes.emplace_back(pEntity->GetClassname());
	}
	std::vector<char> scratch(out.size());
	for (auto _ : state)
	{
		state.PauseTiming();
		benchlevel::EndLevel();
		benchlevel::BeginLevel();
		benchlevel::SetTick(1000);
		state.ResumeTiming();
		for (const std::string &className : classes)
			CreateEntityByName(className.c_str());
		memcpy(scratch.data(), out.data(), out.size());
		benchmark::DoNotOptimize(scratch.data());
	}
	SetPerSave(state, out.size());
}
BENCHMARK_REGISTER_F(SaveGameBench, CreateAndMemcpyBackReference)->Unit(benchmark::kMillisecond);

// What the entity framework's benchmarks share: a quiet console that keeps the
// warnings a level prints, the sample game's files for the game systems, the
// level's clock in whole ticks, entities created with their keys, level end,
// and the microseconds-per-tick counter. A level benchmark refuses to run on
// any warning its level printed: its figures would be those of a level that
// did not load as written.
#pragma once

#include "benchgamefiles.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/level/hostlevel.h"
#include "engine/services/engineserver.h"
#include "game_shared/gamesystem.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace benchlevel
{
inline CServerFrameState g_Globals;
// The warnings, failed assertions and errors printed since the level began,
// the first few thousand characters of them (one is enough to refuse).
inline std::string g_LevelWarnings;
inline constexpr size_t MOST_KEPT_WARNING_TEXT = 4096;

inline SpewRetval_t QuietSpew(SpewType_t type, const char *pszText)
{
	if (type != SPEW_MESSAGE && type != SPEW_LOG && pszText && g_LevelWarnings.size() < MOST_KEPT_WARNING_TEXT)
		g_LevelWarnings += pszText;
	return SPEW_CONTINUE;
}

// True, with the benchmark refused and the first warning named, when the level
// printed one since it began; a level shared by several benchmarks passes the
// warnings it kept at the end of its start instead.
inline bool RefuseOnLevelWarnings(benchmark::State &state, const std::string &warnings = g_LevelWarnings)
{
	if (warnings.empty())
		return false;
	const std::string first = warnings.substr(0, warnings.find('\n'));
	state.SkipWithError(("the level printed a warning: " + first).c_str());
	return true;
}

inline void SetTick(int tick)
{
	g_Globals.m_nTickCount = tick;
	g_Globals.m_flCurTime = TicksToTime(tick);
}

// Points the framework at the host's engine and the bench clock at tick 1,
// silences the console and starts the level's game systems. These read their
// scripts from the game's files: the sample game's, unless the benchmark
// handed the game files of its own.
inline void BeginLevel()
{
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	g_Globals.m_flFrameTime = 0.015f;
	g_Globals.m_flIntervalPerTick = 0.015f;
	SpewOutputFunc(QuietSpew);
	g_LevelWarnings.clear();
	if (!g_pFileSystem)
		BindBenchGameFiles();
	SetTick(1);
	// The self-registering systems join the list as the server's start-up has them do.
	static const bool s_bSystemsListed = GameSystems_InitAll();
	static_cast<void>(s_bSystemsListed);
	GameSystems_LevelInitPreEntity();
}

// An entity created by class name and given its keys in order, not yet
// spawned; null when the class is unknown.
inline CBaseEntity *CreateWithKeys(const char *pszClassName,
								   std::initializer_list<std::pair<const char *, std::string>> keys)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	if (pEntity)
	{
		for (const auto &[pszKey, value] : keys)
			pEntity->KeyValue(pszKey, value.c_str());
	}
	return pEntity;
}

inline void EndLevel()
{
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
	GameStringPool_LevelShutdown();
}

// us_per_tick: microseconds per iteration, one iteration being one tick.
inline void SetPerTick(benchmark::State &state)
{
	state.counters["us_per_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
													   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Plays a level of the benchmark's own (a class with Ready, Problem and
// RunTick) for a number of ticks an iteration; refuses to run when the level
// did not load or printed a warning. us_per_tick is the time of one tick.
template <class Level, class... LevelArgs>
void RunLevelTicks(benchmark::State &state, int ticks, LevelArgs... levelArgs)
{
	Level level(levelArgs...);
	if (!level.Ready())
	{
		state.SkipWithError(level.Problem().c_str());
		return;
	}
	if (RefuseOnLevelWarnings(state))
		return;
	for (auto _ : state)
	{
		for (int t = 0; t < ticks; ++t)
			level.RunTick();
	}
	state.counters["us_per_tick"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * ticks * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Takes the host's level and its world entity away and forgets the trace
// services and the game's files.
inline void EndHostLevel()
{
	HostLevel().SetFileSystem(nullptr);
	HostLevel().SetWorldEntity(nullptr);
	HostLevel().SetLevel(nullptr);
	g_pSpatialPartition = nullptr;
	g_pEngineTrace = nullptr;
	g_pModelInfo = nullptr;
	g_pFileSystem = nullptr;
}
} // namespace benchlevel

// The server's whole tick on a level of 2,000 entities of which 50 think every
// tick: the game frame as the server interface runs it (delete lists, the game
// systems' hooks, the game layer's start of frame and navigation update, the
// simulation, the event queue, the rules' end-of-frame check, the timed events)
// followed by the pre-client update's drawing and hooks; beside a reference
// that calls the same 50 think functions directly, in the same run. The counter
// us_per_tick is microseconds per tick; the goal is under 1.5 ms.
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/debug/debugframe.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/game/gamestartframe.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/nav/navmesh.h"

#include <vector>

namespace
{
using namespace benchlevel;

constexpr int LEVEL_ENTITIES = 2000;
constexpr int THINKING_ENTITIES = 50;

// Counts its thinks and asks to think again next tick.
class CBenchFrameThinker : public CPointEntity
{
public:
	CLASS_ALIASES(CBenchFrameThinker, CPointEntity);
	void Spawn() override
	{
		BaseClass::Spawn();
		SetThink(&CBenchFrameThinker::CountThink);
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	void CountThink()
	{
		++m_nThinks;
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	int m_nThinks = 0;
};
ENTITY_FACTORY(bench_frame_thinker, CBenchFrameThinker);
ENTITY_FACTORY(bench_frame_idle, CPointEntity);

struct BenchLevel
{
	std::vector<CBaseEntity *> m_Thinkers;
	CSingleplayRules m_Rules;
	CNavMesh m_NavMesh;
};

void UpdateNavMesh()
{
	TheNavMesh->Update();
}

// Starts the level and the server's frame layer; false when an entity could not be created.
bool StartLevel(BenchLevel &level)
{
	BeginLevel();
	g_pGameRules = &level.m_Rules;
	TheNavMesh = &level.m_NavMesh;
	GameFrameLayer layer;
	layer.m_pfnStartFrame = GameStartFrame;
	layer.m_pfnUpdateNavigationMesh = UpdateNavMesh;
	SetGameFrameLayer(layer);
	for (int i = 0; i < LEVEL_ENTITIES; ++i)
	{
		const bool bThinks = i % (LEVEL_ENTITIES / THINKING_ENTITIES) == 0;
		CBaseEntity *pEntity = CreateEntityByName(bThinks ? "bench_frame_thinker" : "bench_frame_idle");
		if (!pEntity)
			return false;
		DispatchSpawn(pEntity);
		if (bThinks)
			level.m_Thinkers.push_back(pEntity);
	}
	return static_cast<int>(level.m_Thinkers.size()) == THINKING_ENTITIES &&
		   SimThink_ListCount() == THINKING_ENTITIES;
}

void StopLevel()
{
	SetGameFrameLayer(GameFrameLayer());
	TheNavMesh = nullptr;
	g_pGameRules = nullptr;
	EndLevel();
}

// Runs one tick per iteration; runTick does the tick's work. Refuses to run
// when the level did not start or the thinkers missed a tick.
template <typename RunTick> void RunLevelTicks(benchmark::State &state, RunTick runTick)
{
	BenchLevel level;
	if (!StartLevel(level))
	{
		state.SkipWithError("the level of 2,000 entities did not start");
		StopLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick(level.m_Thinkers);
	}
	if (static_cast<CBenchFrameThinker *>(level.m_Thinkers.front())->m_nThinks != tick - 1)
		state.SkipWithError("the entities did not think every tick");
	StopLevel();
	SetPerTick(state);
}

void BM_ServerGameFrame(benchmark::State &state)
{
	RunLevelTicks(state, [](const std::vector<CBaseEntity *> &) {
		RunGameFrame(true);
		DrawFrameDebugOverlays(false);
		GameSystems_PreClientUpdate();
	});
}
BENCHMARK(BM_ServerGameFrame)->Unit(benchmark::kMicrosecond);

void BM_ThinkCallsOnly(benchmark::State &state)
{
	RunLevelTicks(state, [](const std::vector<CBaseEntity *> &thinkers) {
		for (CBaseEntity *pEntity : thinkers)
			pEntity->Think();
	});
}
BENCHMARK(BM_ThinkCallsOnly)->Unit(benchmark::kMicrosecond);
} // namespace

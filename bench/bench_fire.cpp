// 128 burning "env_fire" in a 1024-unit room for 600 server ticks. Every tick
// the fires' own thinks run (growth, their box's neighbours and damage) and each
// burning fire spreads heat to the fires within 96 units: once through the
// fire system's sphere query on the spatial partition, and, in the same run,
// through a brute-force search over every fire of the level with the same
// rules. The counter us_per_tick is microseconds per tick; the goal is below
// the brute force and a tick under 1.5 ms on one core.
#include "benchlevel.h"

#include "dlls/effects/fire/firesystem.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/util.h"
#include "engine/level/levelloader.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int FIRE_COLUMNS = 16;
constexpr int FIRE_ROWS = 8;
constexpr int FIRES = FIRE_COLUMNS * FIRE_ROWS;
constexpr int LEVEL_TICKS = 600;
constexpr float SPREAD_RADIUS = 96.0f;
constexpr float SPREAD_HEAT = 0.5f;
// As many as the fire system's area functions take.
constexpr int MAX_SPREAD_FIRES = 32;

// A floor of 1024 x 1024 units with walls 256 high around it.
constexpr const char *ROOM_TEXT = "{ \"classname\" \"worldspawn\""
								  " { box ( -512 -512 -16 ) ( 512 512 0 ) }"
								  " { box ( -528 -512 0 ) ( -512 512 256 ) } { box ( 512 -512 0 ) ( 528 512 256 ) }"
								  " { box ( -512 -528 0 ) ( 512 -512 256 ) } { box ( -512 512 0 ) ( 512 528 256 ) } }\n";

Vector FireOrigin(int index)
{
	const int column = index % FIRE_COLUMNS;
	const int row = index / FIRE_COLUMNS;
	return Vector(-480.0f + 64.0f * static_cast<float>(column), -448.0f + 128.0f * static_cast<float>(row), 0.0f);
}

// The fires within the radius of the centre found by walking every entity of
// the level, as a search without the partition must; at most capacity.
int FiresInSphereByWalk(CFire **pList, int capacity, const Vector &centre, float radius)
{
	const string_t fireClass = FindPooledString("env_fire");
	const float radiusSqr = radius * radius;
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity && count < capacity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->m_iClassname != fireClass)
			continue;
		if ((pEntity->GetAbsOrigin() - centre).LengthSqr() < radiusSqr)
			pList[count++] = static_cast<CFire *>(pEntity);
	}
	return count;
}

void SpreadByPartition(const Vector &centre)
{
	FireSystem_AddHeatInRadius(centre, SPREAD_RADIUS, SPREAD_HEAT);
}

void SpreadByWalk(const Vector &centre)
{
	CFire *fires[MAX_SPREAD_FIRES];
	const int count = FiresInSphereByWalk(fires, MAX_SPREAD_FIRES, centre, SPREAD_RADIUS);
	for (int i = 0; i < count; ++i)
		fires[i]->AddHeat(SPREAD_HEAT, false);
}

class CFireRoom
{
public:
	CFireRoom() { m_bReady = Start(); }
	~CFireRoom()
	{
		g_InputEventQueue.Clear();
		benchlevel::EndLevel();
		benchlevel::EndHostLevel();
	}
	CFireRoom(const CFireRoom &) = delete;
	CFireRoom &operator=(const CFireRoom &) = delete;

	bool Ready() const { return m_bReady; }
	const std::string &Problem() const { return m_Problem; }

	template <typename Spread> void RunTick(Spread spread)
	{
		benchlevel::SetTick(++m_nTick);
		Physics_RunThinkFunctions(true);
		for (CFire *pFire : m_Fires)
		{
			if (pFire->IsBurning())
				spread(pFire->GetAbsOrigin());
		}
	}

	bool AllBurning() const
	{
		for (const CFire *pFire : m_Fires)
		{
			if (!pFire->IsBurning() || !pFire->GetEffect())
				return false;
		}
		return true;
	}

private:
	bool Fail(const char *pszProblem)
	{
		m_Problem = pszProblem;
		return false;
	}

	bool Start()
	{
		g_pSpatialPartition =
			static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		if (!g_pSpatialPartition || !g_pModelInfo || !g_pEngineTrace)
			return Fail("the engine's partition, model or trace service is missing");
		benchlevel::BeginLevel();
		std::string error;
		HostLevel().SetLevel(LoadLevelText("bench_fire", ROOM_TEXT, error));
		if (!error.empty())
			return Fail("the room does not load");
		for (int i = 0; i < FIRES; ++i)
		{
			auto *pFire = dynamic_cast<CFire *>(CreateEntityByName("env_fire"));
			if (!pFire)
				return Fail("a fire could not be made");
			pFire->SetAbsOrigin(FireOrigin(i));
			pFire->KeyValue("firesize", "128");
			pFire->KeyValue("damagescale", "1");
			// Infinite, on, full, where it stands.
			pFire->KeyValue("spawnflags", "29");
			DispatchSpawn(pFire);
			m_Fires.push_back(pFire);
		}
		for (CFire *pFire : m_Fires)
			pFire->Activate();
		if (!AllBurning())
			return Fail("not every fire lit");
		return SameNeighbours();
	}

	// Both searches must find the same fires around every fire.
	bool SameNeighbours()
	{
		for (CFire *pFire : m_Fires)
		{
			CFire *partition[MAX_SPREAD_FIRES];
			CFire *walk[MAX_SPREAD_FIRES];
			const int found = FireSystem_GetFiresInSphere(partition, MAX_SPREAD_FIRES, false, pFire->GetAbsOrigin(),
														  SPREAD_RADIUS);
			const int walked = FiresInSphereByWalk(walk, MAX_SPREAD_FIRES, pFire->GetAbsOrigin(), SPREAD_RADIUS);
			if (found != walked || found < 2)
				return Fail("the partition and the walk disagree on a fire's neighbours");
		}
		return true;
	}

	bool m_bReady = false;
	std::string m_Problem;
	std::vector<CFire *> m_Fires;
	int m_nTick = 1;
};

template <typename Spread> void RunRoom(benchmark::State &state, Spread spread)
{
	CFireRoom room;
	if (!room.Ready())
	{
		state.SkipWithError(room.Problem().c_str());
		return;
	}
	if (benchlevel::RefuseOnLevelWarnings(state))
		return;
	for (auto _ : state)
		room.RunTick(spread);
	if (!room.AllBurning())
		state.SkipWithError("a fire went out during the run");
	benchlevel::SetPerTick(state);
}

void BM_FireSpreadThroughPartition(benchmark::State &state)
{
	RunRoom(state, SpreadByPartition);
}
BENCHMARK(BM_FireSpreadThroughPartition)->Unit(benchmark::kMicrosecond)->Iterations(LEVEL_TICKS);

void BM_FireSpreadByBruteForce(benchmark::State &state)
{
	RunRoom(state, SpreadByWalk);
}
BENCHMARK(BM_FireSpreadByBruteForce)->Unit(benchmark::kMicrosecond)->Iterations(LEVEL_TICKS);
} // namespace

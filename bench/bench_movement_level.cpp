// One tick of a level where 200 step movers walk lanes of a floor and 50 cans
// fall onto it, among 2,000 static entities, beside a reference that makes, for
// each of the 250 movers, N bare hull traces of its box through the host's trace
// service, in the same run. Of the static entities 1,750 are solid boxes in a
// grid and 250 are server-only: only entities with an edict collide, and the
// 2,048 edicts hold no more solid ones beside the movers.
// Counters: us_per_tick (microseconds per tick), us_per_mover (the same per
// moving entity) and, for the reference, us_per_trace. The goal: a moving
// entity's tick costs no more than 8 hull traces (us_per_mover of the level
// over us_per_trace of the reference at most 8).
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/traces.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/surfacetable.h"
#include "qphysics/qphysicsfactory.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/iservergameents.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int STATIC_COLUMNS = 50;
constexpr int STATIC_ROWS = 35;
constexpr int SERVER_ONLY_STATICS = 250;
constexpr float COLUMN_SPACING = 64.0f;
constexpr float ROW_SPACING = 96.0f;
constexpr int WALKERS = 200;
constexpr int FALLERS = 50;
constexpr int MOVERS = WALKERS + FALLERS;
constexpr float WALK_SPEED = 120.0f;
// A walker's lane ends this far from the middle.
constexpr float WALK_EXTENT = 1400.0f;
constexpr float FALL_HEIGHT = 256.0f;
// Where a mover standing on the floor is put: clear of it by the trace epsilon.
constexpr float ON_FLOOR = 0.03125f;
constexpr const char *FLOOR = "{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) } }\n";

class CBenchLevelBox : public CPointEntity
{
};
ENTITY_FACTORY(bench_level_box, CBenchLevelBox);
class CBenchServerOnly : public CLogicalEntity
{
};
ENTITY_FACTORY(bench_level_server_only, CBenchServerOnly);

struct MovementLevel
{
	std::vector<CBaseEntity *> m_Walkers;
	std::vector<CBaseEntity *> m_Fallers;
	int m_nLandings = 0;
};

CBaseEntity *Box(const char *pszClass, const Vector &origin, const Vector &mins, const Vector &maxs)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClass);
	if (!pEntity)
		return nullptr;
	pEntity->SetSolid(SOLIDTYPE_BOX);
	pEntity->SetSize(mins, maxs);
	pEntity->SetAbsOrigin(origin);
	return pEntity;
}

float LaneY(int lane)
{
	return (static_cast<float>(lane) - STATIC_ROWS / 2) * ROW_SPACING + ROW_SPACING / 2;
}

Vector FallerStart(int i)
{
	// Staggered heights, so the cans land on different ticks.
	return Vector(static_cast<float>(i % 10) * 256.0f - 1152.0f, LaneY(i % STATIC_ROWS),
				  FALL_HEIGHT + static_cast<float>(i) * 8.0f);
}

// Starts the level: the floor with its world entity, the static entities,
// the walkers in the lanes between the rows and the cans above them. False
// when the floor, a service or an entity could not be made.
bool StartLevel(MovementLevel &level)
{
	g_pEngineServer = &EngineServer();
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	g_pPhysicsSurfaceProps =
		static_cast<IQPhysicsSurfaceProps *>(QPhysicsFactory()(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
	SetEngineSurfaceTable(g_pPhysicsSurfaceProps);
	auto *pServerEnts = static_cast<IServerGameEnts *>(CreateInterface(IFACE_NAME_SERVER_ENTITIES, nullptr));
	if (!g_pModelInfo || !g_pEngineTrace || !g_pSpatialPartition || !g_pPhysicsSurfaceProps || !pServerEnts ||
		!GameSystems_InitAll())
		return false;
	BeginLevel();
	EngineServer().SetServerEnts(pServerEnts);
	std::string error;
	HostLevel().SetLevel(LoadLevelText("bench_movement_level", FLOOR, error));
	if (!error.empty())
		return false;
	CBaseEntity *pWorld = CreateEntityByName("worldspawn");
	if (!pWorld)
		return false;
	HostLevel().SetWorldEntity(pWorld);

	CBaseEntity *pLastBox = nullptr;
	for (int row = 0; row < STATIC_ROWS; ++row)
	{
		for (int column = 0; column < STATIC_COLUMNS; ++column)
		{
			const Vector origin((static_cast<float>(column) - STATIC_COLUMNS / 2) * COLUMN_SPACING,
								(static_cast<float>(row) - STATIC_ROWS / 2) * ROW_SPACING, 0.0f);
			pLastBox = Box("bench_level_box", origin, Vector(-8, -8, 0), Vector(8, 8, 16));
			if (!pLastBox)
				return false;
		}
	}
	for (int i = 0; i < SERVER_ONLY_STATICS; ++i)
	{
		if (!CreateEntityByName("bench_level_server_only"))
			return false;
	}
	// The boxes count only when traces meet them.
	traceresult_t probe;
	const Vector above = pLastBox->GetAbsOrigin() + Vector(0, 0, 64);
	UTIL_TraceLine(above, pLastBox->GetAbsOrigin(), MASK_MOVE_SOLID, nullptr, 0, &probe);
	if (probe.m_pEntity != pLastBox)
		return false;
	for (int i = 0; i < WALKERS; ++i)
	{
		// Walkers of a lane all go one way, 448 units apart, and never meet.
		const int lane = i % STATIC_ROWS;
		const Vector origin(static_cast<float>(i / STATIC_ROWS) * 448.0f - 1120.0f, LaneY(lane), ON_FLOOR);
		CBaseEntity *pWalker = Box("bench_level_box", origin, Vector(-12, -12, 0), Vector(12, 12, 48));
		if (!pWalker)
			return false;
		pWalker->SetMoveType(MOVETYPE_STEP);
		pWalker->SetGroundEntity(pWorld);
		pWalker->SetAbsVelocity(Vector(lane % 2 == 0 ? WALK_SPEED : -WALK_SPEED, 0.0f, 0.0f));
		level.m_Walkers.push_back(pWalker);
	}
	for (int i = 0; i < FALLERS; ++i)
	{
		CBaseEntity *pFaller = Box("bench_level_box", FallerStart(i), Vector(-8, -8, 0), Vector(8, 8, 8));
		if (!pFaller)
			return false;
		pFaller->SetMoveType(MOVETYPE_BALLISTIC);
		level.m_Fallers.push_back(pFaller);
	}
	return true;
}

void StopLevel()
{
	EndLevel();
	GameSystems_ShutdownAll();
	HostLevel().SetWorldEntity(nullptr);
	HostLevel().SetLevel(nullptr);
	EngineServer().SetServerEnts(nullptr);
	SetEngineSurfaceTable(nullptr);
	g_pPhysicsSurfaceProps = nullptr;
	g_pSpatialPartition = nullptr;
	g_pEngineTrace = nullptr;
	g_pModelInfo = nullptr;
}

// What an NPC's motor and a can dispenser would do between ticks: walkers keep
// their pace and start again from the far end of their lane when they reach its
// end, landed cans start again from their heights.
void KeepMoving(MovementLevel &level)
{
	for (CBaseEntity *pWalker : level.m_Walkers)
	{
		Vector velocity = pWalker->GetAbsVelocity();
		velocity.x = velocity.x < 0.0f ? -WALK_SPEED : WALK_SPEED;
		pWalker->SetAbsVelocity(velocity);
		const Vector &origin = pWalker->GetAbsOrigin();
		if (std::fabs(origin.x) > WALK_EXTENT)
			pWalker->SetAbsOrigin(Vector(origin.x > 0.0f ? -WALK_EXTENT : WALK_EXTENT, origin.y, origin.z));
	}
	for (size_t i = 0; i < level.m_Fallers.size(); ++i)
	{
		CBaseEntity *pFaller = level.m_Fallers[i];
		if (!(pFaller->GetFlags() & FL_GROUNDED))
			continue;
		++level.m_nLandings;
		pFaller->SetGroundEntity(nullptr);
		pFaller->SetAbsVelocity(Vector(0, 0, 0));
		pFaller->SetAbsOrigin(FallerStart(static_cast<int>(i)));
	}
}

std::vector<Vector> OriginsOf(const std::vector<CBaseEntity *> &entities)
{
	std::vector<Vector> origins;
	for (const CBaseEntity *pEntity : entities)
		origins.push_back(pEntity->GetAbsOrigin());
	return origins;
}

// How many of the entities are away from where they were.
int CountMoved(const std::vector<CBaseEntity *> &entities, const std::vector<Vector> &before)
{
	int moved = 0;
	for (size_t i = 0; i < entities.size(); ++i)
		moved += entities[i]->GetAbsOrigin() != before[i] ? 1 : 0;
	return moved;
}

// Whether the ticks move the movers (the level's own ticks) or only look at
// them (the reference): the former refuse to count when no walker walked or no
// can fell.
enum class ETicksMove
{
	Movers,
	Nothing,
};

template <typename RunTick> void RunLevelTicks(benchmark::State &state, ETicksMove moves, RunTick runTick)
{
	MovementLevel level;
	if (!StartLevel(level))
	{
		state.SkipWithError("the level of movers did not load");
		StopLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		StopLevel();
		return;
	}
	const std::vector<Vector> walkerStarts = OriginsOf(level.m_Walkers);
	const std::vector<Vector> fallerStarts = OriginsOf(level.m_Fallers);
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick(level);
	}
	const int walked = CountMoved(level.m_Walkers, walkerStarts);
	const int fell = CountMoved(level.m_Fallers, fallerStarts);
	if (moves == ETicksMove::Movers && (walked == 0 || (fell == 0 && level.m_nLandings == 0)))
		state.SkipWithError("the ticks moved nothing: no walker walked or no can fell");
	state.counters["walkers_moved"] = walked;
	state.counters["landings"] = level.m_nLandings;
	StopLevel();
	SetPerTick(state);
	state.counters["us_per_mover"] = benchmark::Counter(static_cast<double>(state.iterations()) * MOVERS * 1e-6,
														benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MovementLevelTick(benchmark::State &state)
{
	RunLevelTicks(state, ETicksMove::Movers, [](MovementLevel &level) {
		RunGameFrame(true);
		KeepMoving(level);
	});
}
BENCHMARK(BM_MovementLevelTick)->Unit(benchmark::kMicrosecond);

// The reference: N hull traces of each mover's box over its move of a tick,
// through the engine's trace service, skipping the mover itself.
void TraceMover(CBaseEntity *pMover, int traces)
{
	const Vector start = pMover->GetAbsOrigin();
	Vector velocity = pMover->GetAbsVelocity();
	if (velocity.z == 0.0f && !(pMover->GetFlags() & FL_GROUNDED) && pMover->GetMoveType() == MOVETYPE_BALLISTIC)
		velocity.z = -200.0f;
	const Vector end = start + velocity * 0.015f;
	const CCollisionProperty *pCollision = pMover->CollisionProp();
	for (int i = 0; i < traces; ++i)
	{
		traceresult_t trace;
		UTIL_TraceHull(start, end, pCollision->OBBMins(), pCollision->OBBMaxs(), pMover->PhysicsSolidMaskForEntity(),
					   pMover, pMover->GetCollisionGroup(), &trace);
		benchmark::DoNotOptimize(trace.m_flFraction);
	}
}

void BM_MoverHullTraces(benchmark::State &state)
{
	const int traces = static_cast<int>(state.range(0));
	RunLevelTicks(state, ETicksMove::Nothing, [traces](MovementLevel &level) {
		for (CBaseEntity *pWalker : level.m_Walkers)
			TraceMover(pWalker, traces);
		for (CBaseEntity *pFaller : level.m_Fallers)
			TraceMover(pFaller, traces);
	});
	state.counters["us_per_trace"] = benchmark::Counter(
		static_cast<double>(state.iterations()) * MOVERS * traces * 1e-6,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoverHullTraces)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
} // namespace

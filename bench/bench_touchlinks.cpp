// Touch links as a mover passes a row of triggers, beside a reference doing the
// query the engine needs anyway:
// - each step moves the mover 8 units with UTIL_SetOrigin's fire-triggers flag
//   (the host's touch notice finds the triggers through the spatial partition and
//   the server links, refreshes or starts each touch) and runs the frame's
//   untouch check, which ends the touches left behind;
// - the reference moves the mover as far and asks the partition for the triggers
//   its box meets, without links.
// The counter ns_per_step is nanoseconds per step.
#include "benchlevel.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "engine/services/engineserver.h"
#include "game_shared/collision/dirtypartitionlist.h"
#include "game_shared/gamesystem.h"
#include "interfaces/globalvars.h"
#include "interfaces/iservergameents.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int TRIGGERS = 64;
constexpr float TRIGGER_SPACING = 100.0f;
constexpr float TRIGGER_EXTENT = 32.0f;
constexpr float MOVER_EXTENT = 8.0f;
constexpr float STEP = 8.0f;
constexpr float ROW_LENGTH = TRIGGERS * TRIGGER_SPACING;

class CBenchBox : public CBaseEntity
{
};
ENTITY_FACTORY(bench_box, CBenchBox);

CServerFrameState g_Globals;

// A level of a row of triggers and one solid mover before them, ended when it
// goes out of scope.
class CTriggerRowLevel
{
public:
	CTriggerRowLevel() : m_pMover(Start()) {}
	~CTriggerRowLevel() { End(); }
	CTriggerRowLevel(const CTriggerRowLevel &) = delete;
	CTriggerRowLevel &operator=(const CTriggerRowLevel &) = delete;

	// Null when the engine's services or the server's touch report are missing.
	CBaseEntity *Mover() const { return m_pMover; }

private:
	static CBaseEntity *Box(const Vector &origin, float extent, int solidFlags)
	{
		CBaseEntity *pEntity = CreateEntityByName("bench_box");
		if (!pEntity)
			return nullptr;
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->CollisionProp()->SetSolidFlags(solidFlags);
		pEntity->SetCollisionBounds(Vector(-extent, -extent, -extent), Vector(extent, extent, extent));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	static CBaseEntity *Start()
	{
		SpewOutputFunc(benchlevel::QuietSpew);
		benchlevel::g_LevelWarnings.clear();
		// The game systems read their scripts as they start.
		benchlevel::BindBenchGameFiles();
		g_pEngineServer = &EngineServer();
		g_pFrameState = &g_Globals;
		g_pSpatialPartition =
			static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		auto *pServerEnts = static_cast<IServerGameEnts *>(CreateInterface(IFACE_NAME_SERVER_ENTITIES, nullptr));
		if (!g_pSpatialPartition || !pServerEnts || !GameSystems_InitAll())
			return nullptr;
		EngineServer().SetServerEnts(pServerEnts);
		GameSystems_LevelInitPreEntity();
		for (int i = 0; i < TRIGGERS; ++i)
		{
			if (!Box(Vector(i * TRIGGER_SPACING, 0, 0), TRIGGER_EXTENT, SOLIDFLAG_TRIGGER | SOLIDFLAG_NOT_SOLID))
				return nullptr;
		}
		return Box(Vector(-TRIGGER_SPACING, 0, 0), MOVER_EXTENT, 0);
	}
	static void End()
	{
		GameSystems_LevelShutdownPreEntity();
		gEntList.Clear();
		GameSystems_LevelShutdownPostEntity();
		GameSystems_ShutdownAll();
		GameStringPool_LevelShutdown();
		EngineServer().SetServerEnts(nullptr);
		g_pSpatialPartition = nullptr;
	}

	CBaseEntity *m_pMover;
};

float NextX(float x)
{
	x += STEP;
	return x > ROW_LENGTH ? -TRIGGER_SPACING : x;
}

void SetPerStep(benchmark::State &state)
{
	state.SetItemsProcessed(state.iterations());
	state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
													   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class CCountTriggers final : public IPartitionEnumerator
{
public:
	IterationRetval_t EnumElement(IHandleEntity *) override
	{
		++m_nFound;
		return ITERATION_CONTINUE;
	}
	int m_nFound = 0;
};

// The level's mover; null, with the run marked as failed, when the level is
// missing or printed a warning as it started.
CBaseEntity *MoverOrSkip(benchmark::State &state, const CTriggerRowLevel &level)
{
	if (!level.Mover())
	{
		state.SkipWithError("the level of triggers could not be set up");
		return nullptr;
	}
	return benchlevel::RefuseOnLevelWarnings(state) ? nullptr : level.Mover();
}

void BM_MoveThroughTriggersWithTouchLinks(benchmark::State &state)
{
	CTriggerRowLevel level;
	CBaseEntity *pMover = MoverOrSkip(state, level);
	if (!pMover)
		return;
	float x = pMover->GetAbsOrigin().x;
	for (auto _ : state)
	{
		x = NextX(x);
		UTIL_SetOrigin(pMover, Vector(x, 0, 0), true);
		GameSystems_FrameUpdatePostEntityThink();
	}
	SetPerStep(state);
}
BENCHMARK(BM_MoveThroughTriggersWithTouchLinks);

void BM_MoveAndQueryTriggersOnly(benchmark::State &state)
{
	CTriggerRowLevel level;
	CBaseEntity *pMover = MoverOrSkip(state, level);
	if (!pMover)
		return;
	float x = pMover->GetAbsOrigin().x;
	CCountTriggers count;
	const Vector extent(MOVER_EXTENT, MOVER_EXTENT, MOVER_EXTENT);
	for (auto _ : state)
	{
		x = NextX(x);
		pMover->SetAbsOrigin(Vector(x, 0, 0));
		g_pSpatialPartition->EnumerateElementsInBox(PARTLIST_TRIGGER, pMover->GetAbsOrigin() - extent,
													pMover->GetAbsOrigin() + extent, false, &count);
	}
	benchmark::DoNotOptimize(count.m_nFound);
	SetPerStep(state);
}
BENCHMARK(BM_MoveAndQueryTriggersOnly);
} // namespace

// NPC movement on a level of 100 "monster_generic" NPCs on the sample NPC
// biped (models/characters/npc_biped.mdl), each walking its own loop of four
// path corners (a square 160 units wide round its place), beside a reference
// that replays only the traces those NPCs asked of the engine's trace service:
// recorded tick by tick in a first pass over the same level, then replayed on
// the level started afresh, in the same run. One iteration is one server tick
// (the entity framework's game frame and the physics game system's frame
// step, or one tick's recorded traces); each benchmark runs 300 ticks
// (microseconds; us_per_tick the same). Goal: the NPCs' tick at most twice
// the replay's, that is, the navigation adds at most as much again as the
// collision queries it needs. The same NPCs standing without loops show the
// share of the tick that is not their walking. Each benchmark refuses to run
// when its level does not load (a service, the game's files, an NPC that is
// no NPC) and when an NPC did not walk.
//
// A recorded line or box trace is replayed with its ray and contents mask
// through a filter that accepts every entity (the original filter, a
// stack object of the caller, is gone by then); an entity clip is replayed on
// the entity of the same index, a sweep of a collideable as the box trace of
// its bounds.
#include "benchphysicslevel.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/frame/gameframe.h"
#include "interfaces/icollideable.h"
#include "interfaces/ihandleentity.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr const char *BENCHNAV_MODEL = "models/characters/npc_biped.mdl";
constexpr const char *BENCHNAV_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -4096 -4096 -16 ) ( 4096 4096 0 ) } }\n";
constexpr int BENCHNAV_SIDE = 10;
static_assert(BENCHNAV_SIDE * BENCHNAV_SIDE == 100, "the level's 100 NPCs");
constexpr float BENCHNAV_SPACING = 256.0f;
// Half the side of each NPC's loop.
constexpr float BENCHNAV_LOOP = 80.0f;
constexpr int BENCHNAV_TICKS = 300;
// An NPC that moved less than this over the first pass did not walk.
constexpr float BENCHNAV_LEAST_WALK = 16.0f;

// The middle of the loop of the row and column.
Vector BenchLoopCentre(int row, int column)
{
	return Vector((column - BENCHNAV_SIDE / 2) * BENCHNAV_SPACING, (row - BENCHNAV_SIDE / 2) * BENCHNAV_SPACING, 1.0f);
}

std::string CornerName(int npc, int corner)
{
	return "c" + std::to_string(npc) + "_" + std::to_string(corner);
}

// Four corners a loop, counter-clockwise, then an NPC in the loop's middle
// whose "target" is its first corner (no target: it stands).
bool SpawnBenchNPCs(bool bPatrol)
{
	BindBenchGameSounds();
	static const float CORNERS[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
	for (int row = 0; row < BENCHNAV_SIDE; ++row)
	{
		for (int column = 0; column < BENCHNAV_SIDE; ++column)
		{
			const int npc = row * BENCHNAV_SIDE + column;
			const Vector centre = BenchLoopCentre(row, column);
			for (int corner = 0; corner < 4; ++corner)
			{
				const Vector at = centre + Vector(CORNERS[corner][0], CORNERS[corner][1], 0.0f) * BENCHNAV_LOOP;
				if (!SpawnBenchEntity("path_corner", {{"targetname", CornerName(npc, corner)},
													  {"target", CornerName(npc, (corner + 1) % 4)},
													  {"origin", BenchVectorText(at)}}))
					return false;
			}
			CAI_BaseNPC *pNPC = ToAINPC(SpawnBenchEntity(
				"monster_generic", {{"model", BENCHNAV_MODEL},
									{"origin", BenchVectorText(centre)},
									{"target", bPatrol ? CornerName(npc, 0) : std::string()}}));
			if (!pNPC)
				return false;
		}
	}
	return true;
}

// Every NPC of the level and where it stands.
std::vector<std::pair<CAI_BaseNPC *, Vector>> BenchNPCPlaces()
{
	std::vector<std::pair<CAI_BaseNPC *, Vector>> places;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (CAI_BaseNPC *pNPC = ToAINPC(pEntity))
			places.emplace_back(pNPC, pNPC->GetAbsOrigin());
	}
	return places;
}

// One question to the trace service, as the replay asks it again.
struct RecordedTrace
{
	enum Kind
	{
		TRACE_RAY,
		CLIP_TO_ENTITY,
		POINT_CONTENTS
	};
	Kind m_eKind;
	raydesc_t m_Ray;
	unsigned int m_nMask;
	int m_nEntity; // the clipped entity's index
};
using RecordedTick = std::vector<RecordedTrace>;

int HandleEntityIndex(IHandleEntity *pEntity)
{
	CBaseEntity *pBase = dynamic_cast<CBaseEntity *>(pEntity);
	return pBase ? pBase->entindex() : -1;
}

// The engine's trace service with every question written down in the tick
// being recorded, then answered by the engine.
class CBenchTraceRecorder final : public IEngineTraceServer
{
public:
	CBenchTraceRecorder(IEngineTraceServer *pEngine, std::vector<RecordedTick> &ticks)
		: m_pEngine(pEngine), m_Ticks(ticks)
	{
	}
	virtual ~CBenchTraceRecorder() = default;

	int GetPointContents(const Vector &point) override
	{
		raydesc_t ray;
		ray.Init(point, point);
		m_Ticks.back().push_back({RecordedTrace::POINT_CONTENTS, ray, 0, -1});
		return m_pEngine->GetPointContents(point);
	}
	void ClipRayToEntity(const raydesc_t &ray, unsigned int contentsMask, IHandleEntity *pEntity,
						 traceresult_t *pTrace) override
	{
		m_Ticks.back().push_back({RecordedTrace::CLIP_TO_ENTITY, ray, contentsMask, HandleEntityIndex(pEntity)});
		m_pEngine->ClipRayToEntity(ray, contentsMask, pEntity, pTrace);
	}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
				  traceresult_t *pTrace) override
	{
		m_Ticks.back().push_back({RecordedTrace::TRACE_RAY, ray, contentsMask, -1});
		m_pEngine->TraceRay(ray, contentsMask, pFilter, pTrace);
	}
	void SweepCollideable(ICollideable *pCollide, const Vector &start, const Vector &end, const QAngle &angles,
						  unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t *pTrace) override
	{
		raydesc_t ray;
		ray.Init(start, end, pCollide->GetCollisionMins(), pCollide->GetCollisionMaxs());
		m_Ticks.back().push_back({RecordedTrace::TRACE_RAY, ray, contentsMask, -1});
		m_pEngine->SweepCollideable(pCollide, start, end, angles, contentsMask, pFilter, pTrace);
	}
	int GetStatByIndex(int index, bool clear) override { return m_pEngine->GetStatByIndex(index, clear); }

private:
	IEngineTraceServer *m_pEngine;
	std::vector<RecordedTick> &m_Ticks;
};

void RunBenchTick(int tick)
{
	SetTick(tick);
	RunGameFrame(true);
	PhysicsGameSystem().FrameUpdatePostEntityThink();
}

// Starts the level of patrols (or of the same NPCs standing); false, with the
// benchmark refused, when it did not load.
bool StartBenchPatrols(benchmark::State &state, const char *pszLevel, bool bPatrol = true)
{
	if (StartBenchPhysicsLevel(pszLevel, BENCHNAV_FLOOR, [bPatrol] { return SpawnBenchNPCs(bPatrol); }))
		return true;
	state.SkipWithError("the level of NPCs did not load");
	StopBenchPhysicsLevel();
	return false;
}

// True when every NPC has walked away from where it stood.
bool EveryNPCWalked(const std::vector<std::pair<CAI_BaseNPC *, Vector>> &start)
{
	for (const auto &[pNPC, origin] : start)
	{
		if (pNPC->GetAbsOrigin().DistTo(origin) < BENCHNAV_LEAST_WALK)
			return false;
	}
	return !start.empty();
}

void BM_PatrollingNPCsTick(benchmark::State &state)
{
	if (!StartBenchPatrols(state, "bench_navigation"))
		return;
	const std::vector<std::pair<CAI_BaseNPC *, Vector>> start = BenchNPCPlaces();
	int tick = 1;
	for (auto _ : state)
		RunBenchTick(++tick);
	const bool bWalked = EveryNPCWalked(start);
	StopBenchPhysicsLevel();
	if (!bWalked)
		state.SkipWithError("an NPC did not walk its loop");
	SetPerTick(state);
}

// The same NPCs without loops, standing in their idle schedules: what the
// patrols cost beyond it is the walking's.
void BM_StandingNPCsTick(benchmark::State &state)
{
	if (!StartBenchPatrols(state, "bench_navigation_standing", false))
		return;
	int tick = 1;
	for (auto _ : state)
		RunBenchTick(++tick);
	StopBenchPhysicsLevel();
	SetPerTick(state);
}

void BM_RecordedTracesTick(benchmark::State &state)
{
	// The first pass: the NPCs' ticks, each tick's traces written down.
	if (!StartBenchPatrols(state, "bench_navigation_record"))
		return;
	const std::vector<std::pair<CAI_BaseNPC *, Vector>> start = BenchNPCPlaces();
	std::vector<RecordedTick> ticks;
	IEngineTraceServer *pEngine = g_pEngineTrace;
	CBenchTraceRecorder recorder(pEngine, ticks);
	g_pEngineTrace = &recorder;
	for (int tick = 2; tick < 2 + BENCHNAV_TICKS; ++tick)
	{
		ticks.emplace_back();
		RunBenchTick(tick);
	}
	g_pEngineTrace = pEngine;
	const bool bWalked = EveryNPCWalked(start);
	StopBenchPhysicsLevel();
	if (!bWalked)
	{
		state.SkipWithError("an NPC did not walk its loop");
		return;
	}

	// The replay, on the level as it started.
	if (!StartBenchPatrols(state, "bench_navigation_replay"))
		return;
	size_t next = 0;
	size_t traces = 0;
	for (auto _ : state)
	{
		for (const RecordedTrace &recorded : ticks[next++ % ticks.size()])
		{
			traceresult_t trace;
			switch (recorded.m_eKind)
			{
			case RecordedTrace::TRACE_RAY:
				g_pEngineTrace->TraceRay(recorded.m_Ray, recorded.m_nMask, nullptr, &trace);
				break;
			case RecordedTrace::CLIP_TO_ENTITY:
				if (CBaseEntity *pEntity = EntityFromEdictIndex(recorded.m_nEntity))
					g_pEngineTrace->ClipRayToEntity(recorded.m_Ray, recorded.m_nMask, pEntity, &trace);
				break;
			case RecordedTrace::POINT_CONTENTS:
				benchmark::DoNotOptimize(g_pEngineTrace->GetPointContents(recorded.m_Ray.m_vecStart));
				break;
			}
			benchmark::DoNotOptimize(trace);
			++traces;
		}
	}
	StopBenchPhysicsLevel();
	SetPerTick(state);
	state.counters["traces_per_tick"] =
		benchmark::Counter(static_cast<double>(traces) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
} // namespace

BENCHMARK(BM_PatrollingNPCsTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHNAV_TICKS);
BENCHMARK(BM_StandingNPCsTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHNAV_TICKS);
BENCHMARK(BM_RecordedTracesTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHNAV_TICKS);

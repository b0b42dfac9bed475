// One walking command of a player running along a floor past a row of crates
// (the shared movement's whole frame: classification, friction, acceleration,
// the ground move and its slide), beside a reference that sweeps the player's
// hull through the same level ten times, in the same run. Counters:
// us_per_command for the movement, us_per_trace for the reference; the goal is
// a walking command costing no more than ten hull traces.
#include "benchlevel.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/traces.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/movehelperserver.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "game_shared/movement/qd2gamemovement.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

#include <string>

namespace
{
using namespace benchlevel;

constexpr int CRATES = 64;
constexpr int TRACES_PER_REFERENCE = 10;
constexpr float RUN_EXTENT = 1800.0f;
constexpr const char *FLOOR = "{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) }\n"
							  "  { box ( -2048 64 0 ) ( 2048 80 128 ) } }\n";

class CBenchRunner : public CBasePlayer
{
};
LINK_ENTITY_TO_CLASS(bench_runner, CBenchRunner);

// The level with its crates beside the lane and the player at its start; null
// when any part could not be made.
CBasePlayer *StartLevel()
{
	BeginLevel();
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	std::string error;
	HostLevel().SetLevel(LoadLevelText("bench_playermovement", FLOOR, error));
	if (!error.empty() || !g_pEngineTrace || !g_pSpatialPartition)
		return nullptr;
	CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
	if (!pWorld)
		return nullptr;
	HostLevel().SetWorldEntity(pWorld);
	for (int i = 0; i < CRATES; ++i)
	{
		CBaseEntity *pCrate = CreateEntityByName("entity_blocker");
		if (!pCrate)
			return nullptr;
		pCrate->SetSolid(SOLIDTYPE_BOX);
		pCrate->SetSize(Vector(-16, -16, 0), Vector(16, 16, 32));
		pCrate->SetAbsOrigin(Vector(-RUN_EXTENT + i * 56.0f, -48.0f, 0.0f));
	}
	EngineServer().Clients().Connect("runner", false);
	auto *pPlayer = static_cast<CBasePlayer *>(CreateEntityByName("bench_runner", 1));
	if (!pPlayer)
		return nullptr;
	pPlayer->SetMoveType(MOVETYPE_WALKING);
	pPlayer->SetSolid(SOLIDTYPE_BOX);
	pPlayer->SetSize(Vector(-12, -12, 0), Vector(12, 12, 64));
	pPlayer->SetHealth(100);
	pPlayer->SetViewOffset(Vector(0, 0, 64));
	pPlayer->m_Local.m_flStepSize = 18.0f;
	pPlayer->m_Local.m_bAllowAutoMovement = true;
	pPlayer->SetAbsOrigin(Vector(-RUN_EXTENT, 0, 0.03125f));
	return pPlayer;
}

void StopLevel()
{
	EngineServer().Clients().Disconnect(1);
	EndLevel();
	EndHostLevel();
}

// Runs one command of the player, turning back at the lane's ends.
void RunCommand(CQD2GameMovement &movement, IMoveHelperServer *pHelper, CBasePlayer *pPlayer, float &yaw)
{
	const Vector &origin = pPlayer->GetAbsOrigin();
	if (origin.x > RUN_EXTENT)
		yaw = 180.0f;
	else if (origin.x < -RUN_EXTENT)
		yaw = 0.0f;
	PlayerMoveData mv;
	mv.m_hPlayer = pPlayer->GetRefEHandle();
	mv.m_angView = QAngle(0.0f, yaw, 0.0f);
	mv.m_angViewWorld = mv.m_angView;
	mv.m_angPlayer = mv.m_angView;
	mv.m_flForwardInput = 320.0f;
	mv.m_flSideInput = 40.0f;
	mv.m_vecVelocity = pPlayer->GetAbsVelocity();
	mv.m_vecOrigin = origin;
	pHelper->SetHostPlayer(pPlayer);
	movement.MovePlayer(pPlayer, &mv);
	pPlayer->SetAbsOrigin(mv.m_vecOrigin);
	pPlayer->SetAbsVelocity(mv.m_vecVelocity);
	pHelper->DispatchTouches();
}

void BM_WalkingCommand(benchmark::State &state)
{
	CBasePlayer *pPlayer = StartLevel();
	if (!pPlayer)
	{
		state.SkipWithError("the running lane did not start");
		StopLevel();
		return;
	}
	CQD2GameMovement movement;
	IMoveHelperServer *pHelper = GetServerMoveHelper();
	float yaw = 0.0f;
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		RunCommand(movement, pHelper, pPlayer, yaw);
	}
	if (!pPlayer->GetGroundEntity())
		state.SkipWithError("the runner left the floor");
	StopLevel();
	state.counters["us_per_command"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
														  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkingCommand)->Unit(benchmark::kMicrosecond);

void BM_TenHullTraces(benchmark::State &state)
{
	CBasePlayer *pPlayer = StartLevel();
	if (!pPlayer)
	{
		state.SkipWithError("the running lane did not start");
		StopLevel();
		return;
	}
	const Vector mins(-12, -12, 0);
	const Vector maxs(12, 12, 64);
	float x = -RUN_EXTENT;
	for (auto _ : state)
	{
		for (int i = 0; i < TRACES_PER_REFERENCE; ++i)
		{
			x = x > RUN_EXTENT ? -RUN_EXTENT : x + 4.8f;
			traceresult_t trace;
			UTIL_TraceHull(Vector(x, 0, 0.03125f), Vector(x + 4.8f, 0.6f, 0.03125f), mins, maxs, 0x201400B, pPlayer,
						   8, &trace);
			benchmark::DoNotOptimize(trace.m_flFraction);
		}
	}
	StopLevel();
	state.counters["us_per_trace"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * TRACES_PER_REFERENCE * 1e-6,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenHullTraces)->Unit(benchmark::kMicrosecond);
} // namespace

// Player commands through the shared movement on a floor past a row of crates.
// One walking command of one player (the movement's whole frame:
// classification, friction, acceleration, the ground move and its slide)
// beside ten hull traces of the same level; and one tick of 32 clients, each
// sending one walking command in the wire format that the server's client
// interface decodes and queues and the player's simulation runs, beside 320
// hull traces. Counters: us_per_command and us_per_tick for the commands,
// us_per_trace and us_per_tick for the references. Goals: a command costs no
// more than ten hull traces, and the 32 clients' tick no more than 1/20 of the
// 15 ms tick (750 us).
#include "benchlevel.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/traces.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/movehelperserver.h"
#include "engine/level/hostlevel.h"
#include "engine/input/hostusercmd.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "engine/level/levelloader.h"
#include "game_shared/movement/qd2gamemovement.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iservergameclients.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int CRATES = 64;
constexpr int TRACES_PER_COMMAND = 10;
constexpr int CLIENTS = 32;
constexpr float LANE_SPACING = 56.0f;
constexpr float RUN_EXTENT = 1800.0f;
constexpr const char *FLOOR = "{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) }\n"
							  "  { box ( -2048 64 0 ) ( 2048 80 128 ) } }\n";

class CBenchRunner : public CBasePlayer
{
};
ENTITY_FACTORY(bench_runner, CBenchRunner);

// Where a client slot's lane lies: the first between the crates and the wall,
// the others side by side beyond the crates.
float LaneY(int slot)
{
	return slot == 1 ? 0.0f : -120.0f - (slot - 2) * LANE_SPACING;
}

// The level with its crates beside the first lane and a runner at the start
// of each lane (client slots 1 .. count); empty when any part could not be made.
std::vector<CBasePlayer *> StartLevel(int count)
{
	BeginLevel();
	// The client slots come first: the level's other entities take edicts after them.
	EngineServer().SetMaxClients(count);
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	std::string error;
	HostLevel().SetLevel(LoadLevelText("bench_movement", FLOOR, error));
	if (!error.empty() || !g_pEngineTrace || !g_pSpatialPartition)
		return {};
	CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
	if (!pWorld)
		return {};
	HostLevel().SetWorldEntity(pWorld);
	for (int i = 0; i < CRATES; ++i)
	{
		CBaseEntity *pCrate = CreateEntityByName("entity_blocker");
		if (!pCrate)
			return {};
		pCrate->SetSolid(SOLIDTYPE_BOX);
		pCrate->SetSize(Vector(-16, -16, 0), Vector(16, 16, 32));
		pCrate->SetAbsOrigin(Vector(-RUN_EXTENT + i * 56.0f, -48.0f, 0.0f));
	}
	std::vector<CBasePlayer *> players;
	for (int slot = 1; slot <= count; ++slot)
	{
		EngineServer().Clients().Connect("runner", false);
		auto *pPlayer = static_cast<CBasePlayer *>(CreateEntityByName("bench_runner", slot));
		if (!pPlayer)
			return {};
		pPlayer->SetMoveType(MOVETYPE_WALKING);
		pPlayer->SetSolid(SOLIDTYPE_BOX);
		pPlayer->SetSize(Vector(-12, -12, 0), Vector(12, 12, 64));
		pPlayer->SetHealth(100);
		pPlayer->SetMaxSpeed(320.0f);
		pPlayer->SetViewOffset(Vector(0, 0, 64));
		pPlayer->m_Local.m_flStepSize = 18.0f;
		pPlayer->m_Local.m_bAllowAutoMovement = true;
		pPlayer->SetAbsOrigin(Vector(-RUN_EXTENT, LaneY(slot), 0.03125f));
		players.push_back(pPlayer);
	}
	return players;
}

void StopLevel()
{
	for (int slot = 1; slot <= EngineServer().Clients().MaxClients(); ++slot)
	{
		if (EngineServer().Clients().IsConnected(slot))
			EngineServer().Clients().Disconnect(slot);
	}
	EndLevel();
	EndHostLevel();
}

// The yaw that keeps a runner in its lane: back at either end.
void TurnAtLaneEnds(const Vector &origin, float &yaw)
{
	if (origin.x > RUN_EXTENT)
		yaw = 180.0f;
	else if (origin.x < -RUN_EXTENT)
		yaw = 0.0f;
}

// Runs one command of the player, turning back at the lane's ends.
void RunCommand(CQD2GameMovement &movement, IMoveHelperServer *pHelper, CBasePlayer *pPlayer, float &yaw)
{
	const Vector &origin = pPlayer->GetAbsOrigin();
	TurnAtLaneEnds(origin, yaw);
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
	const std::vector<CBasePlayer *> players = StartLevel(1);
	if (players.empty())
	{
		state.SkipWithError("the running lane did not start");
		StopLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		StopLevel();
		return;
	}
	CBasePlayer *pPlayer = players.front();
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

// The reference: state.range(0) hull traces a player's length of a command
// along the lane, through the same level.
void BM_HullTraces(benchmark::State &state)
{
	const std::vector<CBasePlayer *> players = StartLevel(1);
	if (players.empty())
	{
		state.SkipWithError("the running lane did not start");
		StopLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		StopLevel();
		return;
	}
	const Vector mins(-12, -12, 0);
	const Vector maxs(12, 12, 64);
	const int traces = static_cast<int>(state.range(0));
	float x = -RUN_EXTENT;
	for (auto _ : state)
	{
		for (int i = 0; i < traces; ++i)
		{
			x = x > RUN_EXTENT ? -RUN_EXTENT : x + 4.8f;
			traceresult_t trace;
			UTIL_TraceHull(Vector(x, 0, 0.03125f), Vector(x + 4.8f, 0.6f, 0.03125f), mins, maxs, 0x201400B,
						   players.front(), 8, &trace);
			benchmark::DoNotOptimize(trace.m_flFraction);
		}
	}
	StopLevel();
	state.counters["us_per_trace"] = benchmark::Counter(static_cast<double>(state.iterations()) * traces * 1e-6,
														benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	SetPerTick(state);
}
BENCHMARK(BM_HullTraces)->Arg(TRACES_PER_COMMAND)->Arg(CLIENTS * TRACES_PER_COMMAND)->Unit(benchmark::kMicrosecond);

// One tick of CLIENTS clients: each client's walking command is written in the
// wire format, decoded and queued by the server's client interface, and each
// player's simulation runs it.
void BM_ClientsTick(benchmark::State &state)
{
	const std::vector<CBasePlayer *> players = StartLevel(CLIENTS);
	auto *pClients = static_cast<IServerGameClients *>(CreateInterface(IFACE_NAME_SERVER_CLIENTS, nullptr));
	if (players.empty() || !pClients)
	{
		state.SkipWithError("the lanes or the server's client interface did not start");
		StopLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		StopLevel();
		return;
	}
	std::vector<float> yaws(players.size(), 0.0f);
	std::vector<unsigned char> packet(256);
	const HostUserCmd zero;
	// Past the first seconds of a new game, in which players are held still.
	int tick = 1000;
	for (auto _ : state)
	{
		SetTick(++tick);
		for (size_t i = 0; i < players.size(); ++i)
		{
			TurnAtLaneEnds(players[i]->GetAbsOrigin(), yaws[i]);
			HostUserCmd command;
			command.m_iCommandNumber = tick;
			command.m_iTickCount = tick;
			command.m_angViewAngles = QAngle(0.0f, yaws[i], 0.0f);
			command.m_flForwardMove = 320.0f;
			CBitWriter writer(packet.data(), static_cast<int>(packet.size()));
			WriteUsercmd(&writer, &command, &zero);
			CBitReader reader(packet.data(), writer.GetNumBytesWritten());
			pClients->ProcessUsercmds(players[i]->edict(), &reader, 1, 1, 0, false, false);
		}
		for (CBasePlayer *pPlayer : players)
			pPlayer->PhysicsSimulate();
	}
	int grounded = 0;
	for (CBasePlayer *pPlayer : players)
		grounded += pPlayer->GetGroundEntity() ? 1 : 0;
	if (grounded != CLIENTS || players.front()->GetAbsVelocity().Length() <= 0.0f)
		state.SkipWithError("the runners did not walk their lanes");
	StopLevel();
	SetPerTick(state);
}
BENCHMARK(BM_ClientsTick)->Unit(benchmark::kMicrosecond);
} // namespace

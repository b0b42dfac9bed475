// One tick of lag compensation in a full game: 32 players with a second of
// history each, every one running one command a tick (the history pass, then
// for each command the rewind of the players it aims at and their restore).
// Beside it a reference doing the same work by brute force: the same players
// chosen (the same test, against the players each client was sent), the target
// record found by a scan of a copied history, each player's place, angles and
// size copied out, set back in time when they differ and put back with the same
// checked move. Counters: us_per_tick and rewinds_per_tick for both; the goal
// is lag compensation within 1/20 of the 15 ms tick (750 us).
#include "benchlevel.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/lagcompensation/lagcompensationmanager.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/usercmd/usercmd.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/network/fakelag.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int PLAYERS = 32;
// A second of history at one record a tick.
constexpr int HISTORY_TICKS = 67;
// What the commands' clients see: 100 ms late.
constexpr int LATENCY_MS = 100;
constexpr const char *FLOOR = "{ \"classname\" \"worldspawn\" { box ( -4096 -4096 -16 ) ( 4096 4096 0 ) } }\n";

class CBenchShooter : public CBasePlayer
{
};
ENTITY_FACTORY(bench_shooter, CBenchShooter);

// The players walk in circles of their own, each a little out of step.
Vector PlaceAt(int index, int tick)
{
	const float phase = static_cast<float>(tick) * 0.02f + static_cast<float>(index);
	const float x = static_cast<float>(index % 8) * 250.0f - 900.0f;
	const float y = static_cast<float>(index / 8) * 250.0f - 400.0f;
	return Vector(x + 40.0f * std::cos(phase), y + 40.0f * std::sin(phase), 1.0f);
}

// Every player takes its place and angles for the tick, simulated now.
void MovePlayers(std::vector<CBasePlayer *> &players, int tick)
{
	for (int i = 0; i < PLAYERS; ++i)
	{
		CBasePlayer *pPlayer = players[static_cast<size_t>(i)];
		pPlayer->SetLocalOrigin(PlaceAt(i, tick));
		pPlayer->SetLocalAngles(QAngle(0.0f, static_cast<float>((tick + i * 45) % 360), 0.0f));
		pPlayer->SetSimulationTime(TicksToTime(tick));
	}
}

// The level with 32 connected players who want compensation and know each
// other; empty when any part could not be made.
std::vector<CBasePlayer *> StartLevel()
{
	BeginLevel();
	g_Globals.m_nMaxClients = PLAYERS;
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	std::string error;
	HostLevel().SetLevel(LoadLevelText("bench_lagcomp", FLOOR, error));
	CBaseEntity *pWorld = error.empty() && g_pEngineTrace ? CreateEntityByName("worldspawn", 0) : nullptr;
	if (!pWorld)
		return {};
	HostLevel().SetWorldEntity(pWorld);
	EngineServer().SetMaxClients(PLAYERS);
	std::vector<CBasePlayer *> players;
	for (int index = 1; index <= PLAYERS; ++index)
	{
		EngineServer().Clients().Connect(("shooter" + std::to_string(index)).c_str(), false);
		auto *pPlayer = static_cast<CBasePlayer *>(CreateEntityByName("bench_shooter", index));
		if (!pPlayer)
			return {};
		pPlayer->SetSolid(SOLIDTYPE_BOX);
		pPlayer->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
		pPlayer->ChangeTeam(index);
		pPlayer->SetMaxSpeed(320.0f);
		pPlayer->m_bLagCompensation = true;
		pPlayer->m_fLerpTime = 0.1f;
		FakeLag().Set(index, LATENCY_MS);
		for (int other = 1; other <= PLAYERS; ++other)
			EngineServer().Clients().TransmitBits(index)->Set(other);
		players.push_back(pPlayer);
	}
	return players;
}

void StopLevel()
{
	LagCompensationManager().ClearHistory();
	FakeLag().Reset();
	EngineServer().SetMaxClients(1);
	EndLevel();
	EndHostLevel();
}

void SkipAndStop(benchmark::State &state, const char *pszWhy)
{
	state.SkipWithError(pszWhy);
	StopLevel();
}

// Each player's command of the tick: looking its way, seen 100 ms + 100 ms late.
CUserCmd CommandOf(CBasePlayer *pPlayer, int tick)
{
	CUserCmd command;
	command.m_iTickCount = tick;
	command.m_angViewAngles = pPlayer->GetLocalAngles();
	return command;
}

// One tick of the game as lag compensation sees it.
void CompensatedTick(std::vector<CBasePlayer *> &players, int tick)
{
	SetTick(tick);
	MovePlayers(players, tick);
	CLagCompensationManager &manager = LagCompensationManager();
	manager.FrameUpdatePostEntityThink();
	for (CBasePlayer *pPlayer : players)
	{
		CUserCmd command = CommandOf(pPlayer, tick);
		manager.StartLagCompensation(pPlayer, &command);
		manager.FinishLagCompensation(pPlayer);
	}
}

// The players the commands of a tick move back, counted after a compensated tick.
int CountRewinds(std::vector<CBasePlayer *> &players, int tick)
{
	int moved = 0;
	for (CBasePlayer *pPlayer : players)
	{
		CUserCmd command = CommandOf(pPlayer, tick);
		LagCompensationManager().StartLagCompensation(pPlayer, &command);
		for (CBasePlayer *pOther : players)
			moved += pOther->GetLocalOrigin() == PlaceAt(pOther->entindex() - 1, tick) ? 0 : 1;
		LagCompensationManager().FinishLagCompensation(pPlayer);
	}
	return moved;
}

struct PlayerState
{
	Vector m_vecOrigin;
	QAngle m_angAngles;
	Vector m_vecMins;
	Vector m_vecMaxs;
	float m_flSimulationTime;
};

PlayerState StateOf(CBasePlayer *pPlayer)
{
	return {pPlayer->GetLocalOrigin(), pPlayer->GetLocalAngles(), pPlayer->CollisionProp()->OBBMins(),
			pPlayer->CollisionProp()->OBBMaxs(), pPlayer->GetSimulationTime()};
}

bool SameState(const PlayerState &a, const PlayerState &b)
{
	return a.m_vecOrigin == b.m_vecOrigin && a.m_angAngles == b.m_angAngles && a.m_vecMins == b.m_vecMins &&
		   a.m_vecMaxs == b.m_vecMaxs;
}

void SetState(CBasePlayer *pPlayer, const PlayerState &state)
{
	pPlayer->SetLocalOrigin(state.m_vecOrigin);
	pPlayer->SetLocalAngles(state.m_angAngles);
	pPlayer->SetCollisionBounds(state.m_vecMins, state.m_vecMaxs);
}

// Puts the player back as the manager's restore does: angles and size copied,
// the place taken only when the player's box is clear there, and relinked.
void RestoreState(CBasePlayer *pPlayer, const PlayerState &state)
{
	pPlayer->SetLocalAngles(state.m_angAngles);
	pPlayer->SetCollisionBounds(state.m_vecMins, state.m_vecMaxs);
	traceresult_t trace;
	UTIL_TraceEntity(pPlayer, state.m_vecOrigin, state.m_vecOrigin, MASK_PLAYER_MOVE, &trace);
	if (!trace.m_bStartSolid && !trace.m_bAllSolid)
		UTIL_SetOrigin(pPlayer, trace.m_vecEndPos, true);
	pPlayer->SetSimulationTime(state.m_flSimulationTime);
}

// The players the client of this player was sent, as the manager reads them,
// into a list of PLAYERS + 1 kept between commands.
void ReadSentPlayers(CBasePlayer *pPlayer, std::vector<bool> &sent)
{
	const CEdictBitVec *pBits = EngineServer().GetEntityTransmitBitsForClient(pPlayer->entindex());
	for (int index = 1; index <= PLAYERS; ++index)
		sent[static_cast<size_t>(index)] = pBits && pBits->IsBitSet(index);
}

// What a brute-force tick keeps between its commands, made once.
struct BruteForceScratch
{
	std::vector<bool> m_Sent = std::vector<bool>(PLAYERS + 1, false);
	std::vector<std::pair<CBasePlayer *, PlayerState>> m_Saved;
};

// The same tick by brute force: a plain copy of each player's history, scanned
// from the newest for each rewind, and the states copied out and back.
int BruteForceTick(std::vector<CBasePlayer *> &players, std::vector<std::deque<PlayerState>> &histories,
				   BruteForceScratch &scratch, int tick)
{
	SetTick(tick);
	MovePlayers(players, tick);
	for (int i = 0; i < PLAYERS; ++i)
	{
		std::deque<PlayerState> &history = histories[static_cast<size_t>(i)];
		history.push_front(StateOf(players[static_cast<size_t>(i)]));
		if (history.size() > HISTORY_TICKS)
			history.pop_back();
	}
	// 100 ms of latency and 105 ms of interpolation: 7 ticks back.
	const float targetTime = TicksToTime(tick - 7);
	int moved = 0;
	for (CBasePlayer *pPlayer : players)
	{
		CUserCmd command = CommandOf(pPlayer, tick);
		std::vector<bool> &sent = scratch.m_Sent;
		ReadSentPlayers(pPlayer, sent);
		std::vector<std::pair<CBasePlayer *, PlayerState>> &saved = scratch.m_Saved;
		saved.clear();
		for (int i = 0; i < PLAYERS; ++i)
		{
			CBasePlayer *pOther = players[static_cast<size_t>(i)];
			if (pOther == pPlayer || !pPlayer->WantsLagCompensationOn(pOther, &command, &sent))
				continue;
			const std::deque<PlayerState> &history = histories[static_cast<size_t>(i)];
			for (const PlayerState &state : history)
			{
				if (state.m_flSimulationTime > targetTime)
					continue;
				const PlayerState current = StateOf(pOther);
				if (!SameState(current, state))
				{
					saved.emplace_back(pOther, current);
					SetState(pOther, state);
					++moved;
				}
				break;
			}
		}
		for (const auto &[pOther, state] : saved)
			RestoreState(pOther, state);
	}
	return moved;
}

void BM_LagCompensationTick(benchmark::State &state)
{
	std::vector<CBasePlayer *> players = StartLevel();
	if (players.size() != PLAYERS)
		return SkipAndStop(state, "the players' level did not start");
	if (RefuseOnLevelWarnings(state))
		return StopLevel();
	int tick = 1;
	for (; tick <= HISTORY_TICKS; ++tick)
		CompensatedTick(players, tick);
	if (LagCompensationManager().PlayerHistory(1).Count() < HISTORY_TICKS - 1)
		return SkipAndStop(state, "the players have no full history");
	for (auto _ : state)
		CompensatedTick(players, ++tick);
	const int moved = CountRewinds(players, tick);
	if (moved == 0)
		state.SkipWithError("nobody was moved back");
	StopLevel();
	SetPerTick(state);
	state.counters["rewinds_per_tick"] = moved;
}
BENCHMARK(BM_LagCompensationTick)->Unit(benchmark::kMicrosecond);

void BM_BruteForceCopyRestoreTick(benchmark::State &state)
{
	std::vector<CBasePlayer *> players = StartLevel();
	if (players.size() != PLAYERS)
		return SkipAndStop(state, "the players' level did not start");
	if (RefuseOnLevelWarnings(state))
		return StopLevel();
	std::vector<std::deque<PlayerState>> histories(PLAYERS);
	BruteForceScratch scratch;
	scratch.m_Saved.reserve(PLAYERS);
	int tick = 1;
	for (; tick <= HISTORY_TICKS; ++tick)
		BruteForceTick(players, histories, scratch, tick);
	long moved = 0;
	for (auto _ : state)
		moved += BruteForceTick(players, histories, scratch, ++tick);
	if (moved == 0)
		state.SkipWithError("nobody was moved back");
	StopLevel();
	SetPerTick(state);
	state.counters["rewinds_per_tick"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BruteForceCopyRestoreTick)->Unit(benchmark::kMicrosecond);
} // namespace

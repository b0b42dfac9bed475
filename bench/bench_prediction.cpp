// Client prediction: one frame that runs 89 unacknowledged commands again for
// the local player with ten more predictable entities (restoring the networked
// state, simulating every predictable per command and saving each into its
// slot), beside the same 89 commands run on the player alone without any
// state kept; and the field copier saving the player's prediction description
// into a packed slot, beside a memcpy of the packed size. Counters:
// us_per_frame, ns_per_copy.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/movehelper/movehelperclient.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/globalvars.h"
#include "support/fakeengineclient.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int INCOMING = 10;
constexpr int COMMANDS = 89;
constexpr int OUTGOING = INCOMING + COMMANDS;
constexpr int OTHER_PREDICTABLES = 10;
constexpr int TICK_BASE = 1000;

CSharedFrameState g_Globals;
CInput g_BenchInput;

// The engine's client side: in game, with player 1 as the local player.
testsupport::CFakeEngineClient g_BenchEngine;

struct Fixture
{
	C_BasePlayer *m_pPlayer = nullptr;
	std::vector<C_BaseEntity *> m_Others;
};

// The local player and ten more entities, all predicted, with the commands
// 1 to 99 made; a null player when any part could not be made.
Fixture Start()
{
	Fixture fixture;
	g_Globals.m_nMaxClients = 1;
	g_pFrameState = &g_Globals;
	g_pEngineClient = &g_BenchEngine;
	// The engine host's partition itself: using it keeps the host's library linked.
	g_pSpatialPartition = &g_SpatialPartition;
	g_BenchInput.Init();
	g_pInput = &g_BenchInput;
	for (int command = 1; command <= OUTGOING; ++command)
		g_BenchInput.CreateMove(command, 0.015f, true);

	auto *pPlayer = new C_BasePlayer;
	if (!pPlayer->Init(1, 1))
		return fixture;
	pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	if (C_BasePlayer::GetLocalPlayer() != pPlayer)
		return fixture;
	if (!pPlayer->IsPredicted())
	{
		pPlayer->SetPredictionEligible(true);
		pPlayer->InitPredictable();
	}
	for (int index = 2; index < 2 + OTHER_PREDICTABLES; ++index)
	{
		auto *pEntity = new C_BaseEntity;
		if (!pEntity->Init(index, 1))
			return fixture;
		pEntity->SetPredictionEligible(true);
		pEntity->InitPredictable();
		fixture.m_Others.push_back(pEntity);
	}
	pPlayer->m_nTickBase = TICK_BASE;
	pPlayer->SaveData("bench", -1, 0);
	fixture.m_pPlayer = pPlayer;
	return fixture;
}

void Stop()
{
	ClientEntityList().Release();
	ClientLeafSystem().Reset();
	g_BenchInput.Shutdown();
	g_pInput = nullptr;
	g_pSpatialPartition = nullptr;
	g_pEngineClient = nullptr;
	g_pFrameState = nullptr;
}

// True when the frame ran every command for the player and kept all others.
bool Predicted(const Fixture &fixture)
{
	if (!fixture.m_pPlayer || fixture.m_Others.size() != OTHER_PREDICTABLES || !fixture.m_pPlayer->IsPredicted())
		return false;
	for (const C_BaseEntity *pEntity : fixture.m_Others)
	{
		if (!pEntity->IsPredicted())
			return false;
	}
	return prediction->GetPredictedCommandCount() == COMMANDS &&
		   fixture.m_pPlayer->m_nTickBase == TICK_BASE + COMMANDS;
}

void SetRateCounter(benchmark::State &state, const char *pszName, double scale)
{
	state.counters[pszName] = benchmark::Counter(static_cast<double>(state.iterations()) * scale,
												 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PredictionFrame(benchmark::State &state)
{
	Fixture fixture = Start();
	int frame = 1;
	if (fixture.m_pPlayer)
		prediction->Update(frame, true, INCOMING, OUTGOING);
	if (!Predicted(fixture))
	{
		state.SkipWithError("the predicted player and entities could not be made or did not predict");
		Stop();
		return;
	}
	for (auto _ : state)
		prediction->Update(++frame, true, INCOMING, OUTGOING);
	SetRateCounter(state, "us_per_frame", 1e-6);
	Stop();
}
BENCHMARK(BM_PredictionFrame)->Unit(benchmark::kMicrosecond);

void BM_CommandsWithoutPrediction(benchmark::State &state)
{
	Fixture fixture = Start();
	if (!fixture.m_pPlayer)
	{
		state.SkipWithError("the predicted player could not be made");
		Stop();
		return;
	}
	for (auto _ : state)
	{
		fixture.m_pPlayer->m_nTickBase = TICK_BASE;
		for (int command = INCOMING + 1; command <= OUTGOING; ++command)
			prediction->RunCommand(fixture.m_pPlayer, g_BenchInput.GetUserCmd(command), &MoveHelperClient());
		benchmark::DoNotOptimize(fixture.m_pPlayer->m_nTickBase);
	}
	SetRateCounter(state, "us_per_frame", 1e-6);
	Stop();
}
BENCHMARK(BM_CommandsWithoutPrediction)->Unit(benchmark::kMicrosecond);

void BM_CopierSavesThePlayer(benchmark::State &state)
{
	Fixture fixture = Start();
	datadescmap_t *pMap = fixture.m_pPlayer ? fixture.m_pPlayer->GetPredictionDescMap() : nullptr;
	if (!pMap || GetPredictionPackedSize(pMap) <= 4)
	{
		state.SkipWithError("the predicted player could not be made");
		Stop();
		return;
	}
	unsigned char *pSlot = fixture.m_pPlayer->GetCommandState(0);
	for (auto _ : state)
	{
		CPredictedFieldCopier copier(PREDCOPY_ALL, pSlot, true, fixture.m_pPlayer, false, false, false, true);
		copier.TransferData("bench", -1, pMap);
		benchmark::ClobberMemory();
	}
	SetRateCounter(state, "ns_per_copy", 1e-9);
	state.counters["packed_bytes"] = GetPredictionPackedSize(pMap);
	Stop();
}
BENCHMARK(BM_CopierSavesThePlayer);

void BM_MemcpyOfThePackedSize(benchmark::State &state)
{
	Fixture fixture = Start();
	datadescmap_t *pMap = fixture.m_pPlayer ? fixture.m_pPlayer->GetPredictionDescMap() : nullptr;
	if (!pMap || GetPredictionPackedSize(pMap) <= 4)
	{
		state.SkipWithError("the predicted player could not be made");
		Stop();
		return;
	}
	const size_t size = static_cast<size_t>(GetPredictionPackedSize(pMap));
	unsigned char *pSlot = fixture.m_pPlayer->GetCommandState(0);
	const unsigned char *pNetworked = fixture.m_pPlayer->GetNetworkState();
	for (auto _ : state)
	{
		std::memcpy(pSlot, pNetworked, size);
		benchmark::ClobberMemory();
	}
	SetRateCounter(state, "ns_per_copy", 1e-9);
	state.counters["packed_bytes"] = static_cast<double>(size);
	Stop();
}
BENCHMARK(BM_MemcpyOfThePackedSize);
} // namespace

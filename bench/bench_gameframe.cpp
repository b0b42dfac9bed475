// The server's game frame with 50 thinking point entities among 1,950 idle
// ones: the game frame as the server interface runs it (delete lists, the game
// systems' hooks, the game layer's start of frame and navigation update, the
// simulation, the event queue, the rules' end-of-frame check, the timed events)
// followed by the pre-client update's drawing and hooks; beside a reference
// that calls the same 50 think functions directly, in the same run. The counter
// us_per_tick is microseconds per tick. This is the frame's own cost over
// entities that do nothing, not a tick of a level of 2,000 working entities:
// that tick and its budget are bench_hosttick's.
//
// The same level with 140 of its idle entities named relays in a ring, each
// passing an input on to the next by name every tick (140 named inputs a tick
// through outputs and the event queue): the server's time for them is the
// difference from the plain frame (goal under 0.3 ms). Its reference calls the
// think functions and the relays' counting directly, each next relay found in a
// hash map of the names. The console variables are registered with the host's
// console service, as the server's start-up does.
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/debug/debugframe.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/game/gamestartframe.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/nav/navmesh.h"
#include "engine/services/cvarservice.h"
#include "ostrum1/convar/convar.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int LEVEL_ENTITIES = 2000;
constexpr int THINKING_ENTITIES = 50;
constexpr int RELAYS = 140;
// Less than a tick: each relay's input arrives in the next tick's queue service.
constexpr const char *RELAY_DELAY = "0.01";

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

// On "Pass" counts and fires "OnPass", which the level connects to the next relay.
class CBenchFrameRelay : public CPointEntity
{
public:
	CLASS_ALIASES(CBenchFrameRelay, CPointEntity);
	DATADESC_DECLARE();
	void InputPass(inputparams_t &params)
	{
		++m_nPasses;
		m_OnPass.FireOutput(params.pActivator, this);
	}
	int m_nPasses = 0;
	COutputNoValue m_OnPass;
};
DATADESC_BEGIN(CBenchFrameRelay)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Pass", InputPass),
	DATADESC_OUTPUT(m_OnPass, "OnPass"),
DATADESC_END(CBenchFrameRelay)
ENTITY_FACTORY(bench_frame_relay, CBenchFrameRelay);

struct BenchLevel
{
	std::vector<CBaseEntity *> m_Thinkers;
	std::vector<CBenchFrameRelay *> m_Relays;
	std::vector<std::string> m_RelayNames;
	CSingleplayRules m_Rules;
	CNavMesh m_NavMesh;
};

// Hands the library's console entries to the host's console service, as the
// server's start-up does, once for the process.
class CBenchConsoleAccessor final : public IConCommandBaseAccessor
{
public:
	bool RegisterConCommandBase(ConCommandBase *pEntry) override
	{
		pEntry->AddFlags(FCVAR_SERVER_LIBRARY);
		HostCvarService().RegisterConCommandBase(pEntry);
		return true;
	}
};

void UseHostConsole()
{
	static CBenchConsoleAccessor s_Accessor;
	static const bool s_bInstalled = [] {
		g_pCVar = &HostCvarService();
		InstallConVarAccessor(&s_Accessor);
		return true;
	}();
	static_cast<void>(s_bInstalled);
}

void UpdateNavMesh()
{
	TheNavMesh->Update();
}

std::string RelayName(int index)
{
	return "relay_" + std::to_string(index % RELAYS);
}

// Names the level's relays in a ring and queues each one's first input.
void ConnectRelays(BenchLevel &level)
{
	for (int i = 0; i < static_cast<int>(level.m_Relays.size()); ++i)
	{
		const std::string connection = RelayName(i + 1) + ",Pass,," + RELAY_DELAY;
		level.m_Relays[static_cast<size_t>(i)]->KeyValue("OnPass", connection.c_str());
		g_InputEventQueue.AddEvent(level.m_RelayNames[static_cast<size_t>(i)].c_str(), "Pass", variant_t(),
								   std::stof(RELAY_DELAY), nullptr, nullptr);
	}
}

// Starts the level and the server's frame layer, with the relays asked for;
// false when an entity could not be created.
bool StartLevel(BenchLevel &level, int relays)
{
	UseHostConsole();
	BeginLevel();
	g_InputEventQueue.Clear();
	g_pGameRules = &level.m_Rules;
	TheNavMesh = &level.m_NavMesh;
	GameFrameLayer layer;
	layer.m_pfnStartFrame = GameStartFrame;
	layer.m_pfnUpdateNavigationMesh = UpdateNavMesh;
	SetGameFrameLayer(layer);
	for (int i = 0; i < LEVEL_ENTITIES; ++i)
	{
		const bool bThinks = i % (LEVEL_ENTITIES / THINKING_ENTITIES) == 0;
		const bool bRelay = !bThinks && static_cast<int>(level.m_Relays.size()) < relays;
		CBaseEntity *pEntity =
			CreateEntityByName(bThinks ? "bench_frame_thinker" : bRelay ? "bench_frame_relay" : "bench_frame_idle");
		if (!pEntity)
			return false;
		if (bRelay)
		{
			level.m_RelayNames.push_back(RelayName(static_cast<int>(level.m_Relays.size())));
			pEntity->KeyValue("targetname", level.m_RelayNames.back().c_str());
			level.m_Relays.push_back(static_cast<CBenchFrameRelay *>(pEntity));
		}
		DispatchSpawn(pEntity);
		if (bThinks)
			level.m_Thinkers.push_back(pEntity);
	}
	ConnectRelays(level);
	return static_cast<int>(level.m_Thinkers.size()) == THINKING_ENTITIES &&
		   SimThink_ListCount() == THINKING_ENTITIES && static_cast<int>(level.m_Relays.size()) == relays &&
		   g_InputEventQueue.Count() == relays && g_pCVar->FindVar("developer");
}

void StopLevel()
{
	g_InputEventQueue.Clear();
	SetGameFrameLayer(GameFrameLayer());
	TheNavMesh = nullptr;
	g_pGameRules = nullptr;
	EndLevel();
}

// Runs one tick per iteration; runTick does the tick's work. Refuses to run
// when the level did not start, the thinkers missed a tick or a relay missed
// its input.
template <typename RunTick> void RunLevelTicks(benchmark::State &state, int relays, RunTick runTick)
{
	BenchLevel level;
	if (!StartLevel(level, relays))
	{
		state.SkipWithError("the level of 50 thinkers among idle entities did not start");
		StopLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		StopLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick(level);
	}
	if (static_cast<CBenchFrameThinker *>(level.m_Thinkers.front())->m_nThinks != tick - 1)
		state.SkipWithError("the entities did not think every tick");
	for (const CBenchFrameRelay *pRelay : level.m_Relays)
	{
		if (pRelay->m_nPasses != tick - 1)
		{
			state.SkipWithError("a relay did not receive its input every tick");
			break;
		}
	}
	StopLevel();
	SetPerTick(state);
	state.counters["named_inputs_per_tick"] = relays;
}

void RunServerFrame(BenchLevel &)
{
	RunGameFrame(true);
	DrawFrameDebugOverlays(false);
	GameSystems_PreClientUpdate();
}

void BM_GameFrameFiftyThinkers(benchmark::State &state)
{
	RunLevelTicks(state, 0, RunServerFrame);
}
BENCHMARK(BM_GameFrameFiftyThinkers)->Unit(benchmark::kMicrosecond);

void BM_ThinkCallsOnly(benchmark::State &state)
{
	RunLevelTicks(state, 0, [](BenchLevel &level) {
		for (CBaseEntity *pEntity : level.m_Thinkers)
			pEntity->Think();
	});
}
BENCHMARK(BM_ThinkCallsOnly)->Unit(benchmark::kMicrosecond);

void BM_GameFrameFiftyThinkersNamedInputs(benchmark::State &state)
{
	RunLevelTicks(state, RELAYS, RunServerFrame);
}
BENCHMARK(BM_GameFrameFiftyThinkersNamedInputs)->Unit(benchmark::kMicrosecond);

// The reference: the thinks, and each relay's count reached through a hash map
// of the names (the queue is never serviced here).
void BM_ThinkAndRelayCallsOnly(benchmark::State &state)
{
	std::unordered_map<std::string, CBenchFrameRelay *> byName;
	RunLevelTicks(state, RELAYS, [&](BenchLevel &level) {
		if (byName.empty())
		{
			for (size_t i = 0; i < level.m_Relays.size(); ++i)
				byName.emplace(level.m_RelayNames[i], level.m_Relays[i]);
		}
		for (CBaseEntity *pEntity : level.m_Thinkers)
			pEntity->Think();
		for (int i = 0; i < RELAYS; ++i)
			++byName.at(RelayName(i + 1))->m_nPasses;
	});
}
BENCHMARK(BM_ThinkAndRelayCallsOnly)->Unit(benchmark::kMicrosecond);
} // namespace

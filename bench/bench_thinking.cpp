// One server tick of a level of 2,000 entities that think every tick (half
// networked, half server-only), beside a reference that calls the same think
// functions on the same entities directly, in the same run. The counter
// us_per_tick is microseconds per tick; the goal is well under the tick's tenth
// (1.5 ms) on one core.
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

#include <vector>

namespace
{
using namespace benchlevel;

constexpr int THINKING_ENTITIES = 2000;

// Counts its thinks and asks to think again next tick.
template <typename Base> class CBenchThinker : public Base
{
public:
	void Spawn() override
	{
		Base::Spawn();
		this->SetThink(&CBenchThinker::CountThink);
		this->SetNextThink(g_pFrameState->m_flCurTime);
	}
	void CountThink()
	{
		++m_nThinks;
		this->SetNextThink(g_pFrameState->m_flCurTime);
	}
	int m_nThinks = 0;
};
using CBenchNetworkedThinker = CBenchThinker<CPointEntity>;
using CBenchLogicThinker = CBenchThinker<CLogicalEntity>;
ENTITY_FACTORY(bench_thinker, CBenchNetworkedThinker);
ENTITY_FACTORY(bench_logic_thinker, CBenchLogicThinker);

// Starts a level of thinking entities; empty when one could not be created.
std::vector<CBaseEntity *> StartLevel()
{
	BeginLevel();
	std::vector<CBaseEntity *> entities;
	for (int i = 0; i < THINKING_ENTITIES; ++i)
	{
		CBaseEntity *pEntity = CreateEntityByName(i % 2 == 0 ? "bench_thinker" : "bench_logic_thinker");
		if (!pEntity)
			return {};
		DispatchSpawn(pEntity);
		entities.push_back(pEntity);
	}
	return entities;
}

// Runs one tick per iteration of the level of thinking entities; runTick does
// the tick's work. Refuses to run when the level did not start.
template <typename RunTick> void RunLevelTicks(benchmark::State &state, RunTick runTick)
{
	std::vector<CBaseEntity *> entities = StartLevel();
	if (entities.empty() || SimThink_ListCount() != THINKING_ENTITIES)
	{
		state.SkipWithError("the level of thinking entities did not start");
		EndLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		EndLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick(entities);
	}
	auto *pFirst = static_cast<CBenchNetworkedThinker *>(entities.front());
	if (pFirst->m_nThinks != tick - 1)
		state.SkipWithError("the entities did not think every tick");
	EndLevel();
	SetPerTick(state);
}

void BM_GameFrameThinking(benchmark::State &state)
{
	RunLevelTicks(state, [](const std::vector<CBaseEntity *> &) { RunGameFrame(true); });
}
BENCHMARK(BM_GameFrameThinking)->Unit(benchmark::kMicrosecond);

void BM_DirectThinkCalls(benchmark::State &state)
{
	RunLevelTicks(state, [](const std::vector<CBaseEntity *> &entities) {
		for (CBaseEntity *pEntity : entities)
			pEntity->Think();
	});
}
BENCHMARK(BM_DirectThinkCalls)->Unit(benchmark::kMicrosecond);
} // namespace

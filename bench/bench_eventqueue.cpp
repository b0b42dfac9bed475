// One server tick of a level of 2,000 entities that think every tick while the
// event queue holds 10,000 events: each tick 1,000 new events are queued ten
// ticks ahead, one to each of the first 1,000 entities, and the 1,000 queued
// ten ticks earlier are delivered as inputs. The reference in the same run does
// the same work directly: the same think functions called in a loop and a
// std::priority_queue of the same events whose due ones call the same input
// handler. The counter us_per_tick is microseconds per tick.
#include "benchlevel.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

#include <functional>
#include <queue>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int THINKING_ENTITIES = 2000;
constexpr int EVENTS_PER_TICK = 1000;
constexpr int EVENT_DELAY_TICKS = 10;
constexpr int QUEUED_EVENTS = EVENTS_PER_TICK * EVENT_DELAY_TICKS;

// Thinks every tick and counts the "Count" inputs it receives.
class CBenchReceiver : public CLogicalEntity
{
public:
	CLASS_ALIASES(CBenchReceiver, CLogicalEntity);
	DATADESC_DECLARE();
	void Spawn() override
	{
		BaseClass::Spawn();
		SetThink(&CBenchReceiver::CountThink);
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	void CountThink()
	{
		++m_nThinks;
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	void InputCount(inputparams_t &) { ++m_nInputs; }
	int m_nThinks = 0;
	int m_nInputs = 0;
};
DATADESC_BEGIN(CBenchReceiver)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Count", InputCount),
DATADESC_END(CBenchReceiver)
ENTITY_FACTORY(bench_receiver, CBenchReceiver);

std::vector<CBenchReceiver *> StartLevel()
{
	BeginLevel();
	g_InputEventQueue.Clear();
	std::vector<CBenchReceiver *> entities;
	for (int i = 0; i < THINKING_ENTITIES; ++i)
	{
		auto *pEntity = static_cast<CBenchReceiver *>(CreateEntityByName("bench_receiver"));
		if (!pEntity)
			return {};
		DispatchSpawn(pEntity);
		entities.push_back(pEntity);
	}
	return entities;
}

// The work of one tick beside the level: queue a tick's events, then run the
// tick. Both figures go through it, so they differ only in the machinery.
struct BenchTick_t
{
	std::function<void(CBenchReceiver *, int fireTick)> m_Queue;
	std::function<void(const std::vector<CBenchReceiver *> &, int tick)> m_Run;
};

void RunLevelTicks(benchmark::State &state, const BenchTick_t &work)
{
	std::vector<CBenchReceiver *> entities = StartLevel();
	if (entities.empty() || SimThink_ListCount() != THINKING_ENTITIES)
	{
		state.SkipWithError("the level of thinking entities did not start");
		EndLevel();
		return;
	}
	// Fill the queue: ticks 2 .. 11 each get a tick's events.
	for (int fireTick = 2; fireTick < 2 + EVENT_DELAY_TICKS; ++fireTick)
		for (int i = 0; i < EVENTS_PER_TICK; ++i)
			work.m_Queue(entities[i], fireTick);
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		for (int i = 0; i < EVENTS_PER_TICK; ++i)
			work.m_Queue(entities[i], tick + EVENT_DELAY_TICKS);
		work.m_Run(entities, tick);
	}
	const int ticks = tick - 1;
	if (entities.front()->m_nThinks != ticks || entities.front()->m_nInputs != ticks)
		state.SkipWithError("the entities did not think and receive an input every tick");
	g_InputEventQueue.Clear();
	EndLevel();
	SetPerTick(state);
	state.counters["queued_events"] = QUEUED_EVENTS;
}

void BM_GameFrameThinkingAndEvents(benchmark::State &state)
{
	RunLevelTicks(state, {[](CBenchReceiver *pTarget, int fireTick) {
						  const float flDelay = TicksToTime(fireTick) - g_pFrameState->m_flCurTime;
						  g_InputEventQueue.AddEventEntity(pTarget, "Count", flDelay, nullptr, nullptr);
					  },
						  [](const std::vector<CBenchReceiver *> &, int) { RunGameFrame(true); }});
}
BENCHMARK(BM_GameFrameThinkingAndEvents)->Unit(benchmark::kMicrosecond);

struct DirectEvent_t
{
	int m_nFireTick;
	int m_nOrder;
	CBenchReceiver *m_pTarget;
	bool operator>(const DirectEvent_t &other) const
	{
		return m_nFireTick != other.m_nFireTick ? m_nFireTick > other.m_nFireTick : m_nOrder > other.m_nOrder;
	}
};

void BM_DirectThinksAndPriorityQueue(benchmark::State &state)
{
	std::priority_queue<DirectEvent_t, std::vector<DirectEvent_t>, std::greater<>> events;
	int order = 0;
	RunLevelTicks(state, {[&](CBenchReceiver *pTarget, int fireTick) {
						  events.push(DirectEvent_t{fireTick, order++, pTarget});
					  },
						  [&](const std::vector<CBenchReceiver *> &entities, int tick) {
							  for (CBenchReceiver *pEntity : entities)
								  pEntity->Think();
							  inputparams_t params{};
							  while (!events.empty() && events.top().m_nFireTick <= tick)
							  {
								  events.top().m_pTarget->InputCount(params);
								  events.pop();
							  }
						  }});
}
BENCHMARK(BM_DirectThinksAndPriorityQueue)->Unit(benchmark::kMicrosecond);
} // namespace

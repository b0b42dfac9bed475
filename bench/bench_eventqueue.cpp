// One server tick of a level of 2,000 entities that think every tick while the
// event queue holds 10,000 events: each tick 1,000 new events are queued ten
// ticks ahead, one to each of the first 1,000 entities, and the 1,000 queued
// ten ticks earlier are delivered as inputs. The reference in the same run does
// the same work directly: the same think functions called in a loop and a
// std::priority_queue of the same events whose due ones call the same input
// handler. The counter us_per_tick is microseconds per tick.
//
// Then the queue alone with random delays: each tick 1,000 events to random
// entities of 2,000 named ones, due 1 to 20 ticks later (about 10,500 pending),
// queued by target name or by entity, and the due ones delivered; beside a
// std::priority_queue of the same events that finds each named target through a
// hash map and calls the same input handler. The goal is under 0.5 ms a tick.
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
#include <random>
#include <string>
#include <unordered_map>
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
	if (RefuseOnLevelWarnings(state))
	{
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

constexpr int NAMED_ENTITIES = 2000;
constexpr int MAX_DELAY_TICKS = 20;
// Ticks queued before timing starts: the queue is in its steady state.
constexpr int WARM_UP_TICKS = MAX_DELAY_TICKS;

// One queued event of the random-delays benchmarks: its target and how many
// ticks ahead it is due. A fixed table, so both sides draw the same events.
struct RandomEvent_t
{
	int m_nTarget;
	int m_nDelayTicks;
};

const std::vector<RandomEvent_t> &RandomEvents()
{
	static const std::vector<RandomEvent_t> s_Events = [] {
		std::mt19937 random(35);
		std::uniform_int_distribution<int> target(0, NAMED_ENTITIES - 1);
		std::uniform_int_distribution<int> delay(1, MAX_DELAY_TICKS);
		std::vector<RandomEvent_t> events(1 << 16);
		for (RandomEvent_t &event : events)
			event = RandomEvent_t{target(random), delay(random)};
		return events;
	}();
	return s_Events;
}

struct NamedReceivers
{
	std::vector<CBenchReceiver *> m_Entities;
	std::vector<std::string> m_Names;
};

// 2,000 receivers named "receiver_0" on; empty when one could not be created.
NamedReceivers StartNamedLevel()
{
	BeginLevel();
	g_InputEventQueue.Clear();
	NamedReceivers level;
	for (int i = 0; i < NAMED_ENTITIES; ++i)
	{
		auto *pEntity = static_cast<CBenchReceiver *>(CreateEntityByName("bench_receiver"));
		if (!pEntity)
			return {};
		level.m_Names.push_back("receiver_" + std::to_string(i));
		pEntity->KeyValue("targetname", level.m_Names.back().c_str());
		DispatchSpawn(pEntity);
		level.m_Entities.push_back(pEntity);
	}
	return level;
}

// How one side queues an event and delivers a tick's due events.
struct RandomDelayWork_t
{
	std::function<void(const NamedReceivers &, const RandomEvent_t &, int fireTick)> m_Queue;
	std::function<void(const NamedReceivers &, int tick)> m_Deliver;
};

// Each iteration is one tick: 1,000 random events queued, then the due ones
// delivered. Refuses to run unless every entity's name finds it and, at the
// end, every event due so far arrived once.
void RunRandomDelayTicks(benchmark::State &state, const RandomDelayWork_t &work)
{
	NamedReceivers level = StartNamedLevel();
	if (level.m_Entities.size() != NAMED_ENTITIES ||
		gEntList.FindEntityByName(nullptr, "RECEIVER_1999") != level.m_Entities.back())
	{
		state.SkipWithError("the level of named entities did not start");
		EndLevel();
		return;
	}
	if (RefuseOnLevelWarnings(state))
	{
		EndLevel();
		return;
	}
	const std::vector<RandomEvent_t> &events = RandomEvents();
	size_t next = 0;
	long long due = 0;
	std::vector<int> queuedForTick;
	// From this tick on, a delay to a tick up to 20 ticks ahead and back adds up
	// to that tick's time exactly, so every event is due at its tick.
	int tick = MAX_DELAY_TICKS;
	auto runTick = [&] {
		SetTick(++tick);
		for (int i = 0; i < EVENTS_PER_TICK; ++i)
		{
			const RandomEvent_t &event = events[next++ % events.size()];
			const int fireTick = tick + event.m_nDelayTicks;
			if (queuedForTick.size() <= static_cast<size_t>(fireTick))
				queuedForTick.resize(static_cast<size_t>(fireTick) + 1);
			++queuedForTick[static_cast<size_t>(fireTick)];
			work.m_Queue(level, event, fireTick);
		}
		work.m_Deliver(level, tick);
		due += queuedForTick[static_cast<size_t>(tick)];
	};
	for (int i = 0; i < WARM_UP_TICKS; ++i)
		runTick();
	for (auto _ : state)
		runTick();
	long long received = 0;
	for (const CBenchReceiver *pEntity : level.m_Entities)
		received += pEntity->m_nInputs;
	state.counters["inputs_due"] = static_cast<double>(due);
	state.counters["inputs_received"] = static_cast<double>(received);
	if (received != due)
		state.SkipWithError("the events due did not all arrive once");
	state.counters["pending_events"] = static_cast<double>(g_InputEventQueue.Count());
	g_InputEventQueue.Clear();
	EndLevel();
	SetPerTick(state);
}

float DelayToTick(int fireTick)
{
	return TicksToTime(fireTick) - g_pFrameState->m_flCurTime;
}

void BM_EventQueueRandomDelaysByName(benchmark::State &state)
{
	RunRandomDelayTicks(state, {[](const NamedReceivers &level, const RandomEvent_t &event, int fireTick) {
								   const std::string &target = level.m_Names[static_cast<size_t>(event.m_nTarget)];
								   g_InputEventQueue.AddEvent(target.c_str(), "Count", variant_t(),
															  DelayToTick(fireTick), nullptr, nullptr);
							   },
								[](const NamedReceivers &, int) { ServiceEventQueue(); }});
}
BENCHMARK(BM_EventQueueRandomDelaysByName)->Unit(benchmark::kMicrosecond);

void BM_EventQueueRandomDelaysByEntity(benchmark::State &state)
{
	RunRandomDelayTicks(state, {[](const NamedReceivers &level, const RandomEvent_t &event, int fireTick) {
								   CBenchReceiver *pTarget = level.m_Entities[static_cast<size_t>(event.m_nTarget)];
								   g_InputEventQueue.AddEventEntity(pTarget, "Count", DelayToTick(fireTick), nullptr,
																	nullptr);
							   },
								[](const NamedReceivers &, int) { ServiceEventQueue(); }});
}
BENCHMARK(BM_EventQueueRandomDelaysByEntity)->Unit(benchmark::kMicrosecond);

// The reference: a std::priority_queue of (fire tick, order, name), each due
// event's target found through a hash map of the names.
struct NamedEvent_t
{
	int m_nFireTick;
	int m_nOrder;
	const std::string *m_pTarget;
	bool operator>(const NamedEvent_t &other) const
	{
		return m_nFireTick != other.m_nFireTick ? m_nFireTick > other.m_nFireTick : m_nOrder > other.m_nOrder;
	}
};

void BM_PriorityQueueAndNameMapRandomDelays(benchmark::State &state)
{
	std::priority_queue<NamedEvent_t, std::vector<NamedEvent_t>, std::greater<>> events;
	std::unordered_map<std::string, CBenchReceiver *> byName;
	int order = 0;
	RunRandomDelayTicks(state, {[&](const NamedReceivers &level, const RandomEvent_t &event, int fireTick) {
								   if (byName.empty())
									   for (size_t i = 0; i < level.m_Names.size(); ++i)
										   byName.emplace(level.m_Names[i], level.m_Entities[i]);
								   events.push(NamedEvent_t{fireTick, order++,
															&level.m_Names[static_cast<size_t>(event.m_nTarget)]});
							   },
								[&](const NamedReceivers &, int tick) {
									inputparams_t params{};
									while (!events.empty() && events.top().m_nFireTick <= tick)
									{
										byName.at(*events.top().m_pTarget)->InputCount(params);
										events.pop();
									}
								}});
}
BENCHMARK(BM_PriorityQueueAndNameMapRandomDelays)->Unit(benchmark::kMicrosecond);
} // namespace

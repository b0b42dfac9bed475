// Animated entities on the sample biped, each beside a reference doing the
// same work plainly in the same run:
// - a tick of 200 entities, each walking with two gesture layers and their
//   events (frame advance of the sequence and the layers, then their events),
//   against stepping the same cycles and scanning the same event cycles by hand;
// - 1,000 rays against the hitboxes through each entity's bone cache, five
//   rays an entity in a row (the cache's budget holds the bones of a few
//   dozen bipeds, not of 200, so each entity's first ray sets its bones up and
//   the other four read them), against the same rays through the entities'
//   world boxes.
// Counters: microseconds per tick, or per 1,000 rays, and how many events or
// hits there were. Nothing runs when the biped does not load.
#include "benchlevel.h"
#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace
{
constexpr const char *BENCH_ANIMATING_BIPED = "models/characters/biped.mdl";
constexpr int BENCH_ANIMATING_WALK = 1;
constexpr int BENCH_ANIMATING_ENTITIES = 200;
constexpr int BENCH_ANIMATING_RAYS = 1000;
constexpr int BENCH_ANIMATING_RAYS_PER_ENTITY = BENCH_ANIMATING_RAYS / BENCH_ANIMATING_ENTITIES;

// An overlay entity that counts the animation events handed to it.
class CBenchAnimating : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CBenchAnimating, CBaseAnimatingOverlay);
	void OnAnimationEvent(AnimationEventRecord *) override { ++m_nEvents; }
	int m_nEvents = 0;
};
ENTITY_FACTORY(bench_animating, CBenchAnimating);

// What the reference steps for one entity: the cycles of its sequence and
// layers, their cycle rates and the cycles of their events.
struct PlainAnimation
{
	float m_flCycle[3];
	float m_flRate[3];
	std::vector<float> m_EventCycles[3];
	int m_nEvents = 0;
};

std::vector<float> EventCycles(CBaseAnimating &entity, int sequence)
{
	std::vector<float> cycles;
	const StudioHeader_t *pModel = entity.GetStudioHeader();
	const StudioSequence_t &desc = pModel->SequenceDesc(sequence);
	for (int i = 0; i < desc.m_nEvents; ++i)
		cycles.push_back(desc.Event(i).m_flCycle);
	return cycles;
}

// Slab test of a ray segment against an axis-aligned box.
bool RayHitsBox(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs)
{
	float enter = 0.0f;
	float leave = 1.0f;
	for (int axis = 0; axis < 3; ++axis)
	{
		if (delta[axis] == 0.0f)
		{
			if (start[axis] < mins[axis] || start[axis] > maxs[axis])
				return false;
			continue;
		}
		float t0 = (mins[axis] - start[axis]) / delta[axis];
		float t1 = (maxs[axis] - start[axis]) / delta[axis];
		if (t0 > t1)
			std::swap(t0, t1);
		enter = std::max(enter, t0);
		leave = std::min(leave, t1);
		if (enter > leave)
			return false;
	}
	return true;
}

class AnimatingBench : public benchmark::Fixture
{
public:
	void SetUp(benchmark::State &state) override
	{
		benchlevel::BeginLevel();
		benchlevel::SetTick(1000);
		HostLevel().SetLevel(nullptr);
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		if (!g_pFileSystem || !g_pModelInfo || !SpawnEntities())
			state.SkipWithError("the biped did not load with its walk and its two gestures");
		else
			benchlevel::RefuseOnLevelWarnings(state);
	}
	void TearDown(benchmark::State &) override
	{
		m_Entities.clear();
		benchlevel::EndLevel();
		benchlevel::EndHostLevel();
	}

protected:
	// 200 bipeds in a grid, walking, each with two looping gesture layers.
	bool SpawnEntities()
	{
		CBaseEntity::PrecacheModel(BENCH_ANIMATING_BIPED);
		for (int i = 0; i < BENCH_ANIMATING_ENTITIES; ++i)
		{
			auto *pEntity = static_cast<CBenchAnimating *>(CreateEntityByName("bench_animating"));
			if (!pEntity)
				return false;
			pEntity->SetModel(BENCH_ANIMATING_BIPED);
			if (!pEntity->GetStudioHeader())
				return false;
			pEntity->SetAbsOrigin(Vector(static_cast<float>(i % 20) * 64.0f, static_cast<float>(i / 20) * 64.0f, 0));
			pEntity->ResetSequence(BENCH_ANIMATING_WALK);
			pEntity->SetCycle(static_cast<float>(i % 10) * 0.1f);
			pEntity->m_flAnimTime = benchlevel::g_Globals.m_flCurTime;
			pEntity->m_flPrevAnimTime = benchlevel::g_Globals.m_flCurTime;
			const int wave = pEntity->ActivityForName("ACT_GESTURE_WAVE");
			if (wave <= 0)
				return false;
			for (int layer = 0; layer < 2; ++layer)
			{
				const int added = pEntity->AddGesture(static_cast<Activity>(wave), false);
				if (added < 0)
					return false;
				pEntity->SetLayerLooping(added, true);
				pEntity->SetLayerCycle(added, 0.3f * static_cast<float>(layer + 1));
			}
			m_Entities.push_back(pEntity);
		}
		return true;
	}

	std::vector<CBenchAnimating *> m_Entities;
};

void SetPerTick(benchmark::State &state, int events)
{
	benchlevel::SetPerTick(state);
	state.counters["events_per_tick"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}

size_t BenchRayEntity(int ray)
{
	return static_cast<size_t>(ray / BENCH_ANIMATING_RAYS_PER_ENTITY);
}

// Ray i crosses its entity sideways at a height and an offset that run over
// the body, so that some rays meet the hitboxes, some only the box, some neither.
raydesc_t BenchRay(const CBaseEntity &entity, int i)
{
	const Vector origin = entity.GetAbsOrigin();
	const float height = static_cast<float>((i * 7) % 80);
	const float side = static_cast<float>((i * 13) % 17) - 8.0f;
	raydesc_t ray;
	ray.Init(origin + Vector(40.0f, side, height), origin + Vector(-40.0f, side, height));
	return ray;
}
} // namespace

BENCHMARK_DEFINE_F(AnimatingBench, TickOfTwoHundredLayeredEntities)(benchmark::State &state)
{
	int events = 0;
	for (auto _ : state)
	{
		benchlevel::SetTick(benchlevel::g_Globals.m_nTickCount + 1);
		for (CBenchAnimating *pEntity : m_Entities)
		{
			const int before = pEntity->m_nEvents;
			pEntity->StudioFrameAdvance();
			pEntity->FireAnimationEvents(pEntity);
			events += pEntity->m_nEvents - before;
		}
	}
	SetPerTick(state, events);
}
BENCHMARK_REGISTER_F(AnimatingBench, TickOfTwoHundredLayeredEntities)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(AnimatingBench, PlainCycleStepsReference)(benchmark::State &state)
{
	std::vector<PlainAnimation> plain(m_Entities.size());
	for (size_t i = 0; i < m_Entities.size(); ++i)
	{
		CBenchAnimating &entity = *m_Entities[i];
		const int sequences[3] = {entity.GetSequence(), entity.GetLayerSequence(0), entity.GetLayerSequence(1)};
		for (int part = 0; part < 3; ++part)
		{
			plain[i].m_flCycle[part] = part == 0 ? entity.GetCycle() : entity.GetLayerCycle(part - 1);
			const float duration = entity.SequenceDuration(sequences[part]);
			plain[i].m_flRate[part] = duration > 0.0f ? 1.0f / duration : 10.0f;
			plain[i].m_EventCycles[part] = EventCycles(entity, sequences[part]);
		}
	}
	const float interval = benchlevel::g_Globals.m_flIntervalPerTick;
	int events = 0;
	for (auto _ : state)
	{
		for (PlainAnimation &animation : plain)
		{
			for (int part = 0; part < 3; ++part)
			{
				const float from = animation.m_flCycle[part];
				float to = from + interval * animation.m_flRate[part];
				for (float eventCycle : animation.m_EventCycles[part])
					events += (eventCycle > from && eventCycle <= to) || (to >= 1.0f && eventCycle <= to - 1.0f);
				if (to >= 1.0f)
					to -= 1.0f;
				animation.m_flCycle[part] = to;
			}
		}
		benchmark::DoNotOptimize(plain.data());
	}
	SetPerTick(state, events);
}
BENCHMARK_REGISTER_F(AnimatingBench, PlainCycleStepsReference)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(AnimatingBench, ThousandHitboxRaysThroughTheBoneCache)(benchmark::State &state)
{
	std::vector<raydesc_t> rays;
	for (int i = 0; i < BENCH_ANIMATING_RAYS; ++i)
		rays.push_back(BenchRay(*m_Entities[BenchRayEntity(i)], i));
	traceresult_t trace;
	int hits = 0;
	for (auto _ : state)
	{
		hits = 0;
		for (int i = 0; i < BENCH_ANIMATING_RAYS; ++i)
		{
			CBenchAnimating *pEntity = m_Entities[BenchRayEntity(i)];
			trace = traceresult_t{};
			trace.m_flFraction = 1.0f;
			pEntity->TestHitboxes(rays[static_cast<size_t>(i)], ~0u, trace);
			hits += trace.m_flFraction < 1.0f;
		}
	}
	state.counters["us_per_1000_rays"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
															benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["hits"] = hits;
	if (hits == 0)
		state.SkipWithError("no ray met a hitbox");
}
BENCHMARK_REGISTER_F(AnimatingBench, ThousandHitboxRaysThroughTheBoneCache)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(AnimatingBench, ThousandRaysThroughTheWorldBoxesReference)(benchmark::State &state)
{
	struct Box
	{
		Vector m_Mins;
		Vector m_Maxs;
	};
	std::vector<Box> boxes;
	for (CBenchAnimating *pEntity : m_Entities)
	{
		Box box;
		const CCollisionProperty *pCollision = pEntity->CollisionProp();
		pCollision->WorldSpaceAABB(pCollision->OBBMins(), pCollision->OBBMaxs(), &box.m_Mins, &box.m_Maxs);
		boxes.push_back(box);
	}
	std::vector<raydesc_t> rays;
	for (int i = 0; i < BENCH_ANIMATING_RAYS; ++i)
		rays.push_back(BenchRay(*m_Entities[BenchRayEntity(i)], i));
	int hits = 0;
	for (auto _ : state)
	{
		hits = 0;
		for (int i = 0; i < BENCH_ANIMATING_RAYS; ++i)
		{
			const raydesc_t &ray = rays[static_cast<size_t>(i)];
			const Box &box = boxes[BenchRayEntity(i)];
			hits += RayHitsBox(ray.m_vecStart, ray.m_vecDelta, box.m_Mins, box.m_Maxs);
		}
		benchmark::DoNotOptimize(hits);
	}
	state.counters["us_per_1000_rays"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
															benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["hits"] = hits;
}
BENCHMARK_REGISTER_F(AnimatingBench, ThousandRaysThroughTheWorldBoxesReference)->Unit(benchmark::kMicrosecond);

// 300 server ticks of a level of 2,000 "env_sprite" that animate every tick,
// half of them also fading out, beside a reference level of 2,000 point
// entities thinking at the same rate, in the same run. The counter
// us_per_tick is microseconds per tick; the goal is at most 1.3 times the
// reference and a tick under 1.5 ms on one core.
#include "benchlevel.h"

#include "dlls/effects/sprites/sprite.h"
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

constexpr int LEVEL_ENTITIES = 2000;
constexpr int LEVEL_TICKS = 300;
// Long enough that no fading sprite dies during the run.
constexpr float SPRITE_FADE_SECONDS = 3600.0f;
constexpr float SPRITE_LAST_FRAME = 9.0f;

// Thinks every tick, as an animating sprite does.
class CBenchSpriteReference : public CPointEntity
{
public:
	void Spawn() override
	{
		CPointEntity::Spawn();
		SetThink(&CBenchSpriteReference::CountThink);
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	void CountThink()
	{
		++m_nThinks;
		SetNextThink(g_pFrameState->m_flCurTime);
	}
	int m_nThinks = 0;
};
ENTITY_FACTORY(bench_sprite_reference, CBenchSpriteReference);

std::vector<CBaseEntity *> StartSprites()
{
	std::vector<CBaseEntity *> sprites;
	for (int i = 0; i < LEVEL_ENTITIES; ++i)
	{
		auto *pSprite = dynamic_cast<CSprite *>(CreateEntityByName("env_sprite"));
		if (!pSprite)
			return {};
		pSprite->KeyValue("framerate", "10");
		DispatchSpawn(pSprite);
		pSprite->m_flMaxFrame = SPRITE_LAST_FRAME;
		pSprite->TurnOn();
		if (i % 2 == 0)
			pSprite->FadeAndDie(SPRITE_FADE_SECONDS);
		sprites.push_back(pSprite);
	}
	return sprites;
}

std::vector<CBaseEntity *> StartReference()
{
	std::vector<CBaseEntity *> entities;
	for (int i = 0; i < LEVEL_ENTITIES; ++i)
	{
		CBaseEntity *pEntity = CreateEntityByName("bench_sprite_reference");
		if (!pEntity)
			return {};
		DispatchSpawn(pEntity);
		entities.push_back(pEntity);
	}
	return entities;
}

// Runs the level one tick per iteration; refuses to run when it did not
// start, and reports when its entities stopped thinking every tick.
template <typename Start, typename Check> void RunLevel(benchmark::State &state, Start start, Check thoughtEveryTick)
{
	BeginLevel();
	const std::vector<CBaseEntity *> entities = start();
	if (entities.empty() || SimThink_ListCount() != LEVEL_ENTITIES)
	{
		state.SkipWithError("the level did not start");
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
		RunGameFrame(true);
	}
	if (!thoughtEveryTick(entities, tick))
		state.SkipWithError("the entities did not think every tick");
	EndLevel();
	SetPerTick(state);
}

void BM_AnimatingSprites(benchmark::State &state)
{
	RunLevel(state, StartSprites, [](const std::vector<CBaseEntity *> &sprites, int tick) {
		for (CBaseEntity *pEntity : sprites)
		{
			const auto *pSprite = static_cast<CSprite *>(pEntity);
			if (pSprite->IsMarkedForDeletion() || pSprite->m_flLastTime != TicksToTime(tick))
				return false;
		}
		return true;
	});
}
BENCHMARK(BM_AnimatingSprites)->Unit(benchmark::kMicrosecond)->Iterations(LEVEL_TICKS);

void BM_ThinkingPointEntities(benchmark::State &state)
{
	RunLevel(state, StartReference, [](const std::vector<CBaseEntity *> &entities, int tick) {
		return static_cast<CBenchSpriteReference *>(entities.front())->m_nThinks == tick - 1;
	});
}
BENCHMARK(BM_ThinkingPointEntities)->Unit(benchmark::kMicrosecond)->Iterations(LEVEL_TICKS);
} // namespace

// A level of 200 trigger volumes on a grid and 1,840 small boxes that wander
// through them, each moved every tick with the fire-triggers flag (the host's
// touch notice finds the volumes through the spatial partition and the server
// starts, keeps or ends each touch), then the tick's thinks and untouch check;
// 300 ticks an iteration. The volumes are "trigger_multiple" with a name
// filter that admits half of the boxes, beside plain "trigger" volumes that
// admit every box (made volumes as "trigger_multiple" makes itself one), in
// the same run. The fixture loads the level from its text and checks that
// every volume and box came out and that the volumes are touched, by admitted
// boxes only; the benchmarks refuse to run otherwise. Counter: us_per_tick.
#include "benchlevel.h"
#include "benchtextlevel.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/triggers/basetrigger.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using benchtextlevel::SpawnEntity;

constexpr int VOLUME_COLUMNS = 20;
constexpr int VOLUME_ROWS = 10;
constexpr int VOLUMES = VOLUME_COLUMNS * VOLUME_ROWS;
// Touches need an edict on both sides: the boxes take what the 2048 edicts
// leave after the world, the filter and the volumes.
constexpr int BOXES = 1840;
constexpr int TICKS = 300;
constexpr float VOLUME_SPACING = 128.0f;
constexpr float VOLUME_EXTENT = 40.0f;
constexpr float BOX_EXTENT = 4.0f;
constexpr float BOX_SPEED = 6.0f; // units a tick
constexpr float FIELD_X = VOLUME_COLUMNS * VOLUME_SPACING;
constexpr float FIELD_Y = VOLUME_ROWS * VOLUME_SPACING;

// A small solid box that wanders through the volumes.
class CBenchWanderer : public CBaseEntity
{
};
ENTITY_FACTORY(bench_wanderer, CBenchWanderer);

std::string VolumeBoxText()
{
	const std::string e = std::to_string(static_cast<int>(VOLUME_EXTENT));
	return "{ box ( -" + e + " -" + e + " -" + e + " ) ( " + e + " " + e + " " + e + " ) }";
}

// The world and one brush entity per volume, which give the brush models *1..*200.
std::string BenchTriggerWorldText()
{
	std::string text = "{ \"classname\" \"worldspawn\" { box ( -64 -64 -80 ) ( " + std::to_string(FIELD_X) + " " +
					   std::to_string(FIELD_Y) + " -64 ) } }\n";
	for (int v = 0; v < VOLUMES; ++v)
		text += "{ \"classname\" \"func_volume\" " + VolumeBoxText() + " }\n";
	return text;
}

Vector VolumeOrigin(int v)
{
	return Vector((static_cast<float>(v % VOLUME_COLUMNS) + 0.5f) * VOLUME_SPACING,
				  (static_cast<float>(v / VOLUME_COLUMNS) + 0.5f) * VOLUME_SPACING, 0.0f);
}

// Box b's place at a tick: a straight walk in its own direction, wrapped into the field.
Vector WandererOrigin(int b, int tick)
{
	const float heading = static_cast<float>(b) * 2.399963f;
	const float start = static_cast<float>(b * 37 % 1000);
	const float x = start * 2.3f + std::cos(heading) * BOX_SPEED * static_cast<float>(tick);
	const float y = start * 1.1f + std::sin(heading) * BOX_SPEED * static_cast<float>(tick);
	return Vector(std::fmod(std::fmod(x, FIELD_X) + FIELD_X, FIELD_X), std::fmod(std::fmod(y, FIELD_Y) + FIELD_Y, FIELD_Y),
				  0.0f);
}

// The level, loaded and spawned once per run for each kind of volume.
class CTriggerFieldLevel : public benchtextlevel::CTextLevelState
{
public:
	explicit CTriggerFieldLevel(bool bFiltered) { m_bReady = Start(bFiltered); }
	~CTriggerFieldLevel() { Stop(); }
	CTriggerFieldLevel(const CTriggerFieldLevel &) = delete;
	CTriggerFieldLevel &operator=(const CTriggerFieldLevel &) = delete;

	// One tick: every box moves, then the thinks, queued outputs and untouch check run.
	void RunTick()
	{
		++m_nTick;
		benchlevel::SetTick(m_nTick);
		for (int b = 0; b < BOXES; ++b)
			UTIL_SetOrigin(m_Wanderers[static_cast<size_t>(b)], WandererOrigin(b, m_nTick), true);
		Physics_RunThinkFunctions(true);
		g_InputEventQueue.ServiceEvents();
		GameSystems_FrameUpdatePostEntityThink();
	}

private:
	bool Start(bool bFiltered)
	{
		if (!benchtextlevel::BindServerServices())
			return Fail("the engine's services, the game's files or the server's touch report are missing");
		benchlevel::BeginLevel();
		if (!benchtextlevel::LoadTextLevel("bench_triggers", BenchTriggerWorldText()))
			return Fail("the level of volumes does not load");
		if (bFiltered && !SpawnEntity("filter_activator_name", {{"targetname", "even_boxes"}, {"filtername", "even*"}}))
			return Fail("the filter could not be made");
		for (int v = 0; v < VOLUMES; ++v)
		{
			const std::string model = std::string("*").append(std::to_string(v + 1));
			CBaseEntity *pVolume =
				bFiltered ? SpawnEntity("trigger_multiple", {{"model", model},
															 {"origin", OriginText(VolumeOrigin(v))},
															 {"spawnflags", "64"},
															 {"wait", "1"},
															 {"filtername", "even_boxes"}})
						  : SpawnEntity("trigger",
										{{"model", model}, {"origin", OriginText(VolumeOrigin(v))}, {"spawnflags", "64"}});
			if (!pVolume)
				return Fail("a volume could not be made");
			auto *pTrigger = static_cast<CBaseTrigger *>(pVolume);
			// A plain "trigger" spawns inert; the reference makes it a volume as the others do.
			if (!bFiltered)
				pTrigger->InitTrigger();
			m_Volumes.push_back(pTrigger);
		}
		for (int b = 0; b < BOXES; ++b)
		{
			const std::string name = (b % 2 == 0 ? "even_" : "odd_") + std::to_string(b);
			CBaseEntity *pBox = SpawnEntity("bench_wanderer", {{"targetname", name}});
			if (!pBox)
				return Fail("a box could not be made");
			pBox->SetSolid(SOLIDTYPE_BOX);
			pBox->SetCollisionBounds(Vector(-BOX_EXTENT, -BOX_EXTENT, -BOX_EXTENT),
									 Vector(BOX_EXTENT, BOX_EXTENT, BOX_EXTENT));
			UTIL_SetOrigin(pBox, WandererOrigin(b, 0), false);
			m_Wanderers.push_back(pBox);
		}
		for (CBaseTrigger *pVolume : m_Volumes)
			pVolume->Activate();
		return CheckTouched(bFiltered);
	}

	// A few ticks must leave boxes inside volumes, and only admitted ones.
	bool CheckTouched(bool bFiltered)
	{
		for (int t = 0; t < 10; ++t)
			RunTick();
		int touches = 0;
		for (CBaseTrigger *pVolume : m_Volumes)
		{
			for (int b = 0; b < BOXES; ++b)
			{
				if (!pVolume->IsTouching(m_Wanderers[static_cast<size_t>(b)]))
					continue;
				if (bFiltered && b % 2 != 0)
					return Fail("a filtered volume admitted a box its filter refuses");
				++touches;
			}
		}
		return touches > 0 || Fail("no volume is touched");
	}

	static std::string OriginText(const Vector &v)
	{
		return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
	}

	void Stop()
	{
		g_InputEventQueue.Clear();
		benchlevel::EndLevel();
		EngineServer().SetServerEnts(nullptr);
		benchlevel::EndHostLevel();
	}

	std::vector<CBaseTrigger *> m_Volumes;
	std::vector<CBaseEntity *> m_Wanderers;
};


void BM_FilteredTriggerMultiples(benchmark::State &state)
{
	benchlevel::RunLevelTicks<CTriggerFieldLevel>(state, TICKS, true);
}
BENCHMARK(BM_FilteredTriggerMultiples)->Unit(benchmark::kMillisecond);

void BM_PlainTriggerVolumes(benchmark::State &state)
{
	benchlevel::RunLevelTicks<CTriggerFieldLevel>(state, TICKS, false);
}
BENCHMARK(BM_PlainTriggerVolumes)->Unit(benchmark::kMillisecond);
} // namespace

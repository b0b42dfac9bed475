// 500 sliding doors cycling without end (open, arrive, turn straight back,
// close, and opened again on arrival), each with its moving and arrival sounds
// and an area portal it opens and closes, beside 500 "func_movelinear" movers
// of the same brush sliding the same 14 units at the same speed back and forth,
// in the same run; 300 ticks an iteration of the pushers' step with the thinks
// and the queued outputs. The fixture loads the level from its text, checks
// that every door and mover came out and that a door opens its portal and
// comes back, and the benchmarks refuse to run otherwise. Counter: us_per_tick.
#include "benchlevel.h"
#include "benchtextlevel.h"

#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/doors/basedoor.h"
#include "dlls/world/funcmovelinear.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/sound/soundemittersystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using benchtextlevel::SpawnEntity;

constexpr int MOVERS = 500;
constexpr int TICKS = 300;
constexpr int COLUMNS = 25;
constexpr float SPACING = 32.0f;
// 14 units (a 16-unit brush less 2) at 140 units a second: a tenth of a second.
constexpr const char *SPEED = "140";
constexpr const char *TRAVEL = "14";
constexpr const char *DOOR_SOUNDS = "\"DoorSound.DefaultMove\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"doors/move.wav\" }\n"
									"\"DoorSound.DefaultArrive\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"doors/stop.wav\" }\n"
									"\"DoorSound.DefaultLocked\" { \"channel\" \"CHAN_ITEM\" \"wave\" \"doors/locked.wav\" }\n"
									"\"DoorSound.Null\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"common/null.wav\" }\n";

// The world and one 16 x 16 x 8 brush entity per mover: the models *1..*500.
std::string MoverWorldText()
{
	std::string text = "{ \"classname\" \"worldspawn\" { box ( -64 -64 -80 ) ( 1024 1024 -64 ) } }\n";
	for (int i = 0; i < MOVERS; ++i)
		text += "{ \"classname\" \"func_slab\" { box ( -8 -8 -4 ) ( 8 8 4 ) } }\n";
	return text;
}

std::string OriginText(int i)
{
	return std::to_string(static_cast<float>(i % COLUMNS) * SPACING) + " " +
		   std::to_string(static_cast<float>(i / COLUMNS) * SPACING) + " 0";
}

void Send(CBaseEntity *pEntity, const char *pszInput)
{
	variant_t none;
	pEntity->AcceptInput(pszInput, pEntity, pEntity, none, 0);
}

// The level of doors (with their portals and sounds) or of plain movers.
class CMoverLevel : public benchtextlevel::CTextLevelState
{
public:
	explicit CMoverLevel(bool bDoors) : m_bDoors(bDoors) { m_bReady = Start(); }
	~CMoverLevel() { Stop(); }
	CMoverLevel(const CMoverLevel &) = delete;
	CMoverLevel &operator=(const CMoverLevel &) = delete;

	// One tick: closed doors are opened (open ones come back by themselves);
	// movers at an end are sent to the other; then the pushers, thinks and
	// queued outputs run. The host's log of the sounds started, which only the
	// console reads, is emptied first: the doors start more sounds in their
	// first cycle than it holds.
	void RunTick()
	{
		++m_nTick;
		benchlevel::SetTick(m_nTick);
		EngineSoundServer().ClearLog();
		if (m_bDoors)
		{
			for (CBaseDoor *pDoor : m_Doors)
			{
				if (pDoor->m_toggle_state == TOGGLE_AT_BOTTOM)
					Send(pDoor, "Open");
			}
		}
		else
		{
			for (CFuncMoveLinear *pMover : m_Movers)
			{
				if (pMover->m_flMoveDoneTime > 0.0f)
					continue;
				Send(pMover, pMover->GetLocalOrigin() == pMover->m_vecPosition1 ? "Open" : "Close");
			}
		}
		Physics_RunThinkFunctions(true);
		g_InputEventQueue.ServiceEvents();
	}

private:
	bool Start()
	{
		if (!benchtextlevel::BindServerServices())
			return Fail("the engine's services, the game's files or the server's entity interface are missing");
		benchlevel::BeginLevel();
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		// The host's sound scripts live as long as the process: the doors'
		// entries are added for the first level only.
		static const int s_nDoorSoundEntries = SoundEmitter().AddScriptText("bench_door_sounds.txt", DOOR_SOUNDS);
		static_cast<void>(s_nDoorSoundEntries);
		if (!benchtextlevel::LoadTextLevel("bench_movers", MoverWorldText()))
			return Fail("the level of movers does not load");
		for (int i = 0; i < MOVERS; ++i)
		{
			const std::string model = std::string("*").append(std::to_string(i + 1));
			const std::string name = "mover_" + std::to_string(i);
			if (m_bDoors)
			{
				auto *pDoor = dynamic_cast<CBaseDoor *>(SpawnEntity(
					"func_door",
					{{"targetname", name}, {"model", model}, {"origin", OriginText(i)}, {"speed", SPEED}, {"wait", "0"}}));
				if (!pDoor ||
					!SpawnEntity("func_areaportal",
								 {{"target", name}, {"portalnumber", std::to_string(i + 1)}, {"StartOpen", "0"}}))
					return Fail("a door or its portal could not be made");
				m_Doors.push_back(pDoor);
			}
			else
			{
				auto *pMover = dynamic_cast<CFuncMoveLinear *>(SpawnEntity(
					"func_movelinear",
					{{"model", model}, {"origin", OriginText(i)}, {"speed", SPEED}, {"MoveDistance", TRAVEL}}));
				if (!pMover)
					return Fail("a mover could not be made");
				m_Movers.push_back(pMover);
			}
		}
		for (CBaseDoor *pDoor : m_Doors)
			pDoor->Activate();
		return Check();
	}

	// The first door opens its portal, gets to the top and comes back.
	bool Check()
	{
		if (!m_bDoors)
		{
			for (int t = 0; t < 10; ++t)
				RunTick();
			return m_Movers.front()->GetLocalOrigin() != m_Movers.front()->m_vecPosition1 ||
				   Fail("a mover did not move");
		}
		if (EngineServer().AreaPortalState(1) != 0)
			return Fail("a closed door's portal is not closed");
		RunTick();
		if (EngineServer().AreaPortalState(1) != 1)
			return Fail("an opening door did not open its portal");
		bool bReachedTop = false;
		for (int t = 0; t < 20 && !bReachedTop; ++t)
		{
			RunTick();
			bReachedTop = m_Doors.front()->m_toggle_state == TOGGLE_MOVING_DOWN;
		}
		return bReachedTop || Fail("a door did not come back");
	}

	void Stop()
	{
		g_InputEventQueue.Clear();
		benchlevel::EndLevel();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		EngineServer().SetServerEnts(nullptr);
		benchlevel::EndHostLevel();
	}

	bool m_bDoors;
	std::vector<CBaseDoor *> m_Doors;
	std::vector<CFuncMoveLinear *> m_Movers;
};


void BM_CyclingDoorsWithSoundsAndPortals(benchmark::State &state)
{
	benchlevel::RunLevelTicks<CMoverLevel>(state, TICKS, true);
}
BENCHMARK(BM_CyclingDoorsWithSoundsAndPortals)->Unit(benchmark::kMillisecond);

void BM_LinearMoversAsFar(benchmark::State &state)
{
	benchlevel::RunLevelTicks<CMoverLevel>(state, TICKS, false);
}
BENCHMARK(BM_LinearMoversAsFar)->Unit(benchmark::kMillisecond);
} // namespace

// The server's physics tick on a level of 2,000 "prop_physics" crates (the
// sample game's models/props/crate_physics.mdl, 32 units, 30 kg): 1,800 stand
// asleep in a grid on the floor and 200 fall from 64 to 192 units onto a
// clear part of it, put back up every 60 ticks so each tick of a run sees the
// same cycle of falls and landings. Beside it, in the same run and on the same
// world, the physics library's own simulate of a tick.
// One iteration is one tick (microseconds; us_per_tick the same). The server's
// tick is the physics game system's frame step (the library's simulate, each
// awake body handing its placement to its entity, the shadow list, the
// collision listener's queues) and its pre-client-update hook (the tick's
// impact sounds). Goals: the server's tick costs at most 1.3 times the
// library's simulate, and under 1.5 ms.
// Each benchmark refuses to run when its level does not load (a service, the
// game's file system or a crate's body missing) or when a crate ends below the
// floor.
#include "benchlevel.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physicsprop.h"
#include "dlls/physics/surfaceprops.h"
#include "engine/host/gamemodule.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/platform.h"
#include "ostrum1/interface/interface.h"
#include "qphysics/qphysicsfactory.h"

#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr const char *BENCHSRV_CRATE = "models/props/crate_physics.mdl";
constexpr const char *BENCHSRV_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -2048 -2048 -16 ) ( 2048 2048 0 ) } }\n";
constexpr int BENCHSRV_RESTING_COLUMNS = 45;
constexpr int BENCHSRV_RESTING_ROWS = 40;
constexpr float BENCHSRV_RESTING_SPACING = 48.0f;
constexpr int BENCHSRV_FALLING_COLUMNS = 20;
constexpr int BENCHSRV_FALLING_ROWS = 10;
constexpr float BENCHSRV_FALLING_SPACING = 64.0f;
// The falling crates' part of the floor begins here, clear of the resting grid.
constexpr float BENCHSRV_FALLING_FIRST_Y = 1100.0f;
constexpr int BENCHSRV_FALL_CYCLE_TICKS = 60;
constexpr int BENCHSRV_START_ASLEEP = 1;
// A crate stands on its origin and sinks a few units into the floor in the
// tick it lands; one half its height below it fell through.
constexpr float BENCHSRV_LOWEST_ORIGIN = -16.0f;

struct BenchServerCrate
{
	CBaseEntity *m_pEntity = nullptr;
	Vector m_Start;
};

struct BenchServerLevel
{
	std::vector<BenchServerCrate> m_Resting;
	std::vector<BenchServerCrate> m_Falling;
};

// The sample game's directory through the file-system module, loaded once.
class CBenchServerGameFiles
{
public:
	CBenchServerGameFiles()
	{
		if (!m_Module.Load(Plat_GetExecutableDir()))
			return;
		auto *pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!pFileSystem)
			return;
		pFileSystem->RemoveAllSearchPaths();
		const std::string gameDir = std::string(VANTIRA_SOURCE_DIR) + "/game";
		if (pFileSystem->SetGameDirectory(gameDir.c_str()) && pFileSystem->AddSearchPath("", "GAME"))
			m_pFileSystem = pFileSystem;
	}

	CGameModule m_Module{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = nullptr;
};

IQFileSystem *BenchServerFileSystem()
{
	static CBenchServerGameFiles s_Files;
	return s_Files.m_pFileSystem;
}

// The physics library's interfaces and the game's surfaces, bound once as the
// server's start-up binds them.
bool BindBenchServerPhysics(IQFileSystem *pFileSystem)
{
	static const bool s_bBound = [pFileSystem] {
		const InterfaceFactory factory = QPhysicsFactory();
		g_pPhysics = static_cast<IQPhysics *>(factory(QPHYSICS_INTERFACE_VERSION, nullptr));
		physcollision = static_cast<IQPhysicsCollision *>(factory(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
		g_pPhysicsSurfaceProps =
			static_cast<IQPhysicsSurfaceProps *>(factory(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
		return g_pPhysics && physcollision && g_pPhysicsSurfaceProps &&
			   surfaceprops::Init(g_pPhysicsSurfaceProps, pFileSystem);
	}();
	return s_bBound;
}

CBaseEntity *SpawnBenchServerCrate(const Vector &origin, bool bAsleep)
{
	CBaseEntity *pCrate = CreateEntityByName("prop_physics");
	if (!pCrate)
		return nullptr;
	const std::string originText =
		std::to_string(origin.x) + " " + std::to_string(origin.y) + " " + std::to_string(origin.z);
	pCrate->KeyValue("model", BENCHSRV_CRATE);
	pCrate->KeyValue("origin", originText.c_str());
	pCrate->KeyValue("spawnflags", bAsleep ? std::to_string(BENCHSRV_START_ASLEEP).c_str() : "0");
	DispatchSpawn(pCrate);
	auto *pProp = dynamic_cast<CPhysicsProp *>(pCrate);
	return pProp && pProp->GetPhysicsObject() ? pProp : nullptr;
}

bool SpawnBenchServerCrates(BenchServerLevel &level)
{
	for (int row = 0; row < BENCHSRV_RESTING_ROWS; ++row)
	{
		for (int column = 0; column < BENCHSRV_RESTING_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHSRV_RESTING_COLUMNS / 2) * BENCHSRV_RESTING_SPACING,
								(row - BENCHSRV_RESTING_ROWS / 2) * BENCHSRV_RESTING_SPACING, 0.0f);
			CBaseEntity *pCrate = SpawnBenchServerCrate(origin, true);
			if (!pCrate)
				return false;
			level.m_Resting.push_back({pCrate, origin});
		}
	}
	for (int i = 0; i < BENCHSRV_FALLING_ROWS * BENCHSRV_FALLING_COLUMNS; ++i)
	{
		const int row = i / BENCHSRV_FALLING_COLUMNS, column = i % BENCHSRV_FALLING_COLUMNS;
		// Staggered heights, so the crates land on different ticks.
		const Vector origin((column - BENCHSRV_FALLING_COLUMNS / 2) * BENCHSRV_FALLING_SPACING,
							BENCHSRV_FALLING_FIRST_Y + row * BENCHSRV_FALLING_SPACING, 64.0f + (i % 5) * 32.0f);
		CBaseEntity *pCrate = SpawnBenchServerCrate(origin, false);
		if (!pCrate)
			return false;
		level.m_Falling.push_back({pCrate, origin});
	}
	return true;
}

// Starts the level as the server does: the floor and its world entity, the
// physics environment built before the entities, the crates, then the step
// allowed. False when a service, the game's files or a crate's body is missing.
bool StartBenchServerLevel(BenchServerLevel &level)
{
	IQFileSystem *pFileSystem = BenchServerFileSystem();
	g_pEngineServer = &EngineServer();
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	g_pFileSystem = pFileSystem;
	if (!pFileSystem || !g_pModelInfo || !g_pEngineTrace || !g_pSpatialPartition ||
		!BindBenchServerPhysics(pFileSystem))
		return false;
	HostLevel().SetFileSystem(pFileSystem);
	BeginLevel();
	std::string error;
	HostLevel().SetLevel(LoadLevelText("bench_physics_server", BENCHSRV_FLOOR, error));
	if (!error.empty())
		return false;
	CBaseEntity *pWorld = CreateEntityByName("worldspawn");
	if (!pWorld)
		return false;
	HostLevel().SetWorldEntity(pWorld);
	PhysicsGameSystem().LevelInitPreEntity();
	if (!physenv || !SpawnBenchServerCrates(level))
		return false;
	PhysicsGameSystem().LevelInitPostEntity();
	return true;
}

void StopBenchServerLevel()
{
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	PhysicsGameSystem().LevelShutdownPostEntity();
	GameSystems_LevelShutdownPostEntity();
	GameStringPool_LevelShutdown();
	HostLevel().SetFileSystem(nullptr);
	g_pFileSystem = nullptr;
	EndHostLevel();
}

// The falling crates back at their heights, still and awake.
void RestartBenchServerFalls(BenchServerLevel &level)
{
	for (const BenchServerCrate &crate : level.m_Falling)
	{
		IPhysicsObject *pBody = crate.m_pEntity->GetPhysicsObject();
		pBody->SetPosition(crate.m_Start, QAngle(0, 0, 0), true);
		const Vector still(0, 0, 0);
		const AngularImpulse noSpin(0, 0, 0);
		pBody->SetVelocity(&still, &noSpin);
		pBody->Wake();
	}
}

bool BenchServerCratesAboveTheFloor(const BenchServerLevel &level)
{
	for (const std::vector<BenchServerCrate> *pCrates : {&level.m_Resting, &level.m_Falling})
	{
		for (const BenchServerCrate &crate : *pCrates)
		{
			Vector origin;
			crate.m_pEntity->GetPhysicsObject()->GetPosition(&origin, nullptr);
			if (!(origin.z >= BENCHSRV_LOWEST_ORIGIN))
				return false;
		}
	}
	return true;
}

template <typename RunTick> void RunBenchServerTicks(benchmark::State &state, RunTick runTick)
{
	BenchServerLevel level;
	if (!StartBenchServerLevel(level))
	{
		state.SkipWithError("the level of crates did not load");
		StopBenchServerLevel();
		return;
	}
	int tick = 1;
	long long activeTotal = 0;
	for (auto _ : state)
	{
		if (tick % BENCHSRV_FALL_CYCLE_TICKS == 1)
		{
			state.PauseTiming();
			RestartBenchServerFalls(level);
			state.ResumeTiming();
		}
		SetTick(++tick);
		runTick();
		activeTotal += physenv->GetActiveObjectCount();
	}
	const bool bAboveTheFloor = BenchServerCratesAboveTheFloor(level);
	StopBenchServerLevel();
	if (!bAboveTheFloor)
	{
		state.SkipWithError("a crate ended below the floor");
		return;
	}
	SetPerTick(state);
	if (state.iterations() > 0)
		state.counters["awake"] = static_cast<double>(activeTotal) / static_cast<double>(state.iterations());
}

void BM_ServerPhysicsTick(benchmark::State &state)
{
	RunBenchServerTicks(state, [] {
		PhysicsGameSystem().FrameUpdatePostEntityThink();
		PhysicsGameSystem().PreClientUpdate();
	});
}

void BM_LibrarySimulateTick(benchmark::State &state)
{
	RunBenchServerTicks(state, [] { physenv->Simulate(0.015f); });
}
} // namespace

BENCHMARK(BM_ServerPhysicsTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LibrarySimulateTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

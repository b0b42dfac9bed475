// What the benchmarks of physical levels share: the sample game's directory
// through the file-system module, the physics library bound as the server's
// start-up binds it, the game's sound scripts for the levels that play them,
// and a level started and stopped as the server does it
// (the world, the physics environment built before the entities, the
// entities, then the step allowed).
#pragma once

#include "benchgamefiles.h"
#include "benchlevel.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/ai_systemhook.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/think/thinklimit.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/surfaceprops.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/animation/activityregistry.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "qphysics/qphysicsfactory.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace benchlevel
{
// The physics library's interfaces and the game's surfaces, bound once.
inline bool BindBenchPhysics(IQFileSystem *pFileSystem)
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

// The game's sound scripts, read from its directory once, handed to the
// server's sound emitting with the host's sound engine, for a level whose
// entities play sounds of the scripts; false when the scripts did not start.
// Called while the level loads, so that what the reading warns about is among
// the level's warnings.
inline bool BindBenchGameSounds()
{
	static const bool s_bStarted = [] {
		SoundEmitter().SetFileSystem(BenchGameFileSystem());
		EngineSoundServer().SetFileSystem(BenchGameFileSystem());
		return SoundEmitter().Init(GetOwnFactory()) && SoundEmitter().EntryCount() > 0;
	}();
	g_pSoundEmitter = &SoundEmitter();
	g_pEngineSound = &EngineSoundServer();
	return s_bStarted;
}

// Starts a level of the given world text; spawnEntities makes its entities
// and answers false when one of them did not come out right. False when a
// service, the game's files or an entity is missing, and when the level
// printed a warning, which goes to the error output with the level's name.
template <typename SpawnEntities>
bool StartBenchPhysicsLevel(const char *pszName, const char *pszWorldText, SpawnEntities spawnEntities)
{
	IQFileSystem *pFileSystem = BenchGameFileSystem();
	g_pEngineServer = &EngineServer();
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	g_pFileSystem = pFileSystem;
	if (!pFileSystem || !g_pModelInfo || !g_pEngineTrace || !g_pSpatialPartition || !BindBenchPhysics(pFileSystem))
		return false;
	HostLevel().SetFileSystem(pFileSystem);
	BeginLevel();
	std::string error;
	HostLevel().SetLevel(LoadLevelText(pszName, pszWorldText, error));
	if (!error.empty())
		return false;
	CBaseEntity *pWorld = CreateEntityByName("worldspawn");
	if (!pWorld)
		return false;
	HostLevel().SetWorldEntity(pWorld);
	// The AI's level, as the world's precache starts it: the shared
	// activities, the id tables and the base NPC's built-in schedules.
	ActivityRegistry_Clear();
	ActivityRegistry_RegisterSharedActivities();
	AI_ClearIdTables();
	CAI_BaseNPC::EnsureDefaultSchedules();
	PhysicsGameSystem().LevelInitPreEntity();
	if (!physenv || !spawnEntities())
		return false;
	// The level's activation, as the server's: the game systems' post-entity
	// start (among them the AI's, which gives the level its node graph's
	// manager: the NPCs' AI runs once that graph is ready), then the physics'.
	GameSystems_LevelInitPostEntity();
	PhysicsGameSystem().LevelInitPostEntity();
	// Activated as a player's game is, outside developer mode.
	ApplyActivationThinkLimit(0);
	if (!g_LevelWarnings.empty())
	{
		std::fprintf(stderr, "%s: the level printed a warning at load:\n%s", pszName, g_LevelWarnings.c_str());
		return false;
	}
	return true;
}

inline void StopBenchPhysicsLevel()
{
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	PhysicsGameSystem().LevelShutdownPostEntity();
	GameSystems_LevelShutdownPostEntity();
	AI_ScheduleLibrary().DeleteAllSchedules();
	AI_ReleaseIdTables();
	GameStringPool_LevelShutdown();
	g_pSoundEmitter = nullptr;
	g_pEngineSound = nullptr;
	EndHostLevel();
}

// Spawns an entity of the class from its keys, in order.
inline CBaseEntity *SpawnBenchEntity(const char *pszClassname,
									 std::initializer_list<std::pair<const char *, std::string>> keys)
{
	CBaseEntity *pEntity = CreateWithKeys(pszClassname, keys);
	if (pEntity)
		DispatchSpawn(pEntity);
	return pEntity;
}

inline std::string BenchVectorText(const Vector &v)
{
	return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}
} // namespace benchlevel

#include "dlls/gameinterface/servergamedll.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugframe.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/debug/overlaylines.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/frame/textstatsfile.h"
#include "dlls/entities/gamesystems/gamesystem.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/leveltransition.h"
#include "dlls/entities/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/saverestore/save.h"
#include "dlls/entities/saverestore/saverestoreblockset.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamedllconvaraccessor.h"
#include "dlls/world/levelchangelist.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathlibinit.h"

#include <cstdio>
#include <type_traits>

ConVar *g_pDeveloper = nullptr;
ConVar *g_pSvCheats = nullptr;

ConVar sv_autosave("sv_autosave", "1", FCVAR_NONE,
				   "Set to 1 to save game on level transition. Does not affect autosave triggers.");
ConVar sv_showhitboxes("sv_showhitboxes", "-1", FCVAR_CHEAT,
					   "Send server-side hitboxes for specified entity to client (NOTE:  this uses lots of "
					   "bandwidth, use on listen server only).");
ConVar trace_report("trace_report", "0");
ConVar motdfile("motdfile", "motd.txt", FCVAR_NONE, "The MOTD file to load.");
ConVar sv_unlockedchapters("sv_unlockedchapters", "1", FCVAR_SAVED);
ConVar sv_massreport("sv_massreport", "0");
ConVar dispcoll_drawplane("dispcoll_drawplane", "0");
ConVar g_Language("g_Language", "0", FCVAR_SHARED_VALUE);

namespace
{
constexpr float SERVER_TICK_INTERVAL = 0.015f;

enum class FactoryKind
{
	Engine,
	FileSystem
};

struct RequiredInterface
{
	const char *m_pszVersion;
	FactoryKind m_Factory;
	// Keeps the interface for the rest of the library; null when only its presence counts.
	void (*m_pfnKeep)(void *pInterface);
};

// Keeps the interface in the library's global for it.
template <auto &Global>
void Keep(void *pInterface)
{
	Global = static_cast<std::remove_reference_t<decltype(Global)>>(pInterface);
}

// The engine services start-up needs, in the order it asks for them.
constexpr RequiredInterface REQUIRED_INTERFACES[] = {
	{"QEngineServer021", FactoryKind::Engine, Keep<g_pEngineServer>},
	{"VoiceServer001", FactoryKind::Engine, nullptr},
	{QENGINECVAR_INTERFACE_VERSION, FactoryKind::Engine, Keep<g_pCVar>},
	{"QEngineServerStringTable001", FactoryKind::Engine, nullptr},
	{"StaticPropMgrServer002", FactoryKind::Engine, Keep<g_pStaticPropMgr>},
	{"QEngineRandom001", FactoryKind::Engine, Keep<g_pEngineRandom>},
	{"IEngineSoundServer003", FactoryKind::Engine, Keep<g_pEngineSound>},
	{"SpatialPartition001", FactoryKind::Engine, Keep<g_pSpatialPartition>},
	{"QModelInfoServer001", FactoryKind::Engine, Keep<g_pModelInfo>},
	{"EngineTraceServer003", FactoryKind::Engine, Keep<g_pEngineTrace>},
	{"QFileSystem012", FactoryKind::FileSystem, Keep<g_pFileSystem>},
	{"GAMEEVENTSMANAGER001", FactoryKind::Engine, nullptr},
	{"QEngineCache001", FactoryKind::Engine, Keep<g_pEngineCache>},
	{"QSoundEmitter001", FactoryKind::Engine, Keep<g_pSoundEmitter>},
};

CGameDLL_ConVarAccessor g_ConVarAccessor;

bool ObtainEngineInterfaces(InterfaceFactory engineFactory, InterfaceFactory fileSystemFactory)
{
	for (const RequiredInterface &required : REQUIRED_INTERFACES)
	{
		InterfaceFactory factory = required.m_Factory == FactoryKind::Engine ? engineFactory : fileSystemFactory;
		void *pInterface = factory ? factory(required.m_pszVersion, nullptr) : nullptr;
		if (!pInterface)
		{
			Warning("CServerGameDLL::DLLInit: engine interface %s is missing\n", required.m_pszVersion);
			return false;
		}
		if (required.m_pfnKeep)
			required.m_pfnKeep(pInterface);
	}
	return true;
}

// Registers the library's console entries with the engine and finds the engine's
// own "developer" and "sv_cheats"; false when there is no "sv_cheats".
bool InstallConsoleEntries()
{
	InstallConVarAccessor(&g_ConVarAccessor);
	g_pDeveloper = g_pCVar->FindVar("developer");

	// The library's list runs on into the engine's entries, where "sv_cheats" lives.
	ConCommandBase *pCheats = ConCommandBase::FindCommand("sv_cheats");
	if (!pCheats || pCheats->IsCommand())
	{
		Warning("CServerGameDLL::DLLInit: console variable sv_cheats is missing\n");
		return false;
	}
	g_pSvCheats = static_cast<ConVar *>(pCheats);
	return true;
}
} // namespace

bool CServerGameDLL::DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory,
							 InterfaceFactory fileSystemFactory, CGlobalVars *pGlobals)
{
	MathLibInit(2.2f, 2.2f, 0.0f, 2, true, true, true, true);
	if (!ObtainEngineInterfaces(engineFactory, fileSystemFactory))
		return false;
	gpGlobals = pGlobals;
	StoreFactories({engineFactory, physicsFactory, fileSystemFactory});
	if (!InstallConsoleEntries())
		return false;
	g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
	if (!GameSystems_InitAll())
	{
		Warning("CServerGameDLL::DLLInit: a game system failed to start\n");
		return false;
	}
	ModelSoundsCache_Init();
	// The debug overlay is optional: without it developer drawing does nothing.
	g_pDebugOverlay = static_cast<IQDebugOverlay *>(engineFactory(QDEBUGOVERLAY_INTERFACE_VERSION, nullptr));
	// Without the surface table every surface bounces and slides as a neutral one.
	g_pPhysicsSurfaceProps = physicsFactory ? static_cast<IQPhysicsSurfaceProps *>(
												  physicsFactory(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr))
											: nullptr;
	return true;
}

bool CServerGameDLL::LevelInit(const char *pszMapName, const char *pszMapEntities, const char *pszOldLevel,
							  const char *pszLandmarkName, bool loadGame, bool)
{
	if (gpGlobals)
		gpGlobals->m_pszMapName = pszMapName;
	CBaseEntity::SetAllowPrecache(true);
	if (loadGame)
	{
		if (gpGlobals)
			gpGlobals->m_nLoadType = pszOldLevel ? MapLoad_Transition : MapLoad_LoadGame;
		BeginRestoreEntities();
		const bool bRestored = g_pEngineServer->LoadGameState(pszMapName, true);
		if (!bRestored && pszMapEntities)
			MapEntity_ParseAllEntities(pszMapEntities, false);
		if (pszOldLevel)
			g_pEngineServer->LoadAdjacentEntities(pszOldLevel, pszLandmarkName);
		EndRestoreEntities();
	}
	else
	{
		if (gpGlobals)
			gpGlobals->m_nLoadType = MapLoad_NewGame;
		if (pszMapEntities)
			MapEntity_ParseAllEntities(pszMapEntities, false);
	}
	// The world starts the game systems' level from its precache, whether spawned
	// or restored; a level without one starts them here.
	if (!GetWorldEntity())
		GameSystems_LevelInitPreEntity();
	gEntList.CleanupDeleteList();
	return true;
}

void CServerGameDLL::ServerActivate(edict_t *, int, int)
{
	if (gEntList.ResetDeleteList() != 0)
		Msg("ERROR: Entity delete queue not empty on level start!\n");
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->IsDormant())
			continue;
		CEngineCacheLock lock;
		pEntity->Activate();
	}
	GameSystems_LevelInitPostEntity();
	CBaseEntity::SetAllowPrecache(false);
}

void CServerGameDLL::GameFrame(bool simulating)
{
	PROFILE_SCOPE("CServerGameDLL::GameFrame");
	RunGameFrame(simulating);
	DrawFrameDebugOverlays(g_pDeveloper && g_pDeveloper->GetInt() != 0);
}

void CServerGameDLL::LevelShutdown()
{
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
	GameStringPool_LevelShutdown();
	ClearOverlayLines();
	if (gpGlobals)
		gpGlobals->m_pszMapName = "";
}

void CServerGameDLL::DLLShutdown()
{
	ServerTextStats_LibraryShutdown(g_pFileSystem);
	ModelSoundsCache_Shutdown();
	GameSystems_ShutdownAll();
	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
}

float CServerGameDLL::GetTickInterval() const
{
	return SERVER_TICK_INTERVAL;
}

ClassTableRegistration *CServerGameDLL::GetAllServerClasses()
{
	return ServerClassListHead();
}

namespace
{
CSaveGameData *SaveDataOf(SaveGameBuffer_t *pSaveData)
{
	return static_cast<CSaveGameData *>(pSaveData);
}
} // namespace

SaveGameBuffer_t *CServerGameDLL::SaveInit(int nSize)
{
	return CreateSaveGameData(nSize);
}

void CServerGameDLL::PreSave(SaveGameBuffer_t *pSaveData)
{
	g_pGameSaveRestoreBlockSet->PreSave(SaveDataOf(pSaveData));
}

void CServerGameDLL::Save(SaveGameBuffer_t *pSaveData)
{
	CSave save(SaveDataOf(pSaveData));
	g_pGameSaveRestoreBlockSet->Save(&save);
}

void CServerGameDLL::GetSaveComment(char *pszComment, int nMaxLength)
{
	if (!pszComment || nMaxLength <= 0)
		return;
	const char *pszMap = gpGlobals && gpGlobals->m_pszMapName ? gpGlobals->m_pszMapName : "";
	const float flTime = CurrentTime();
	int minutes = static_cast<int>(flTime / 60.0f);
	int seconds = static_cast<int>(flTime - static_cast<float>(minutes) * 60.0f);
	if (flTime >= 60000.0f || minutes >= 1000)
	{
		minutes = 999;
		seconds = 59;
	}
	snprintf(pszComment, static_cast<size_t>(nMaxLength), "%-64.64s %03d:%02d", pszMap, minutes, seconds);
}

void CServerGameDLL::WriteSaveHeaders(SaveGameBuffer_t *pSaveData)
{
	CSave save(SaveDataOf(pSaveData));
	g_pGameSaveRestoreBlockSet->WriteSaveHeaders(&save);
	g_pGameSaveRestoreBlockSet->PostSave();
}

void CServerGameDLL::ReadRestoreHeaders(SaveGameBuffer_t *pSaveData)
{
	CRestore restore(SaveDataOf(pSaveData));
	g_pGameSaveRestoreBlockSet->PreRestore();
	g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
}

void CServerGameDLL::Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers)
{
	CRestore restore(SaveDataOf(pSaveData));
	g_pGameSaveRestoreBlockSet->Restore(&restore, bCreatePlayers);
	g_pGameSaveRestoreBlockSet->PostRestore();
}

bool CServerGameDLL::IsRestoring() const
{
	return IsRestoringEntities();
}

// Games, global entity states and level transitions.
bool CServerGameDLL::GameInit()
{
	GlobalEntity_Clear();
	return true;
}

void CServerGameDLL::GameShutdown()
{
	GlobalEntity_Clear();
}

void CServerGameDLL::SaveGlobalState(SaveGameBuffer_t *pSaveData)
{
	::SaveGlobalState(SaveDataOf(pSaveData));
}

void CServerGameDLL::RestoreGlobalState(SaveGameBuffer_t *pSaveData)
{
	::RestoreGlobalState(SaveDataOf(pSaveData));
}

void CServerGameDLL::BuildAdjacentMapList()
{
	if (gpGlobals && gpGlobals->m_pSaveData)
		BuildTransitionList(gpGlobals->m_pSaveData);
}

int CServerGameDLL::CreateEntityTransitionList(SaveGameBuffer_t *pSaveData, int levelMask)
{
	// The physics and AI blocks of the arrivals follow once those blocks are saved.
	return RestoreTransitionEntities(SaveDataOf(pSaveData), levelMask);
}

EXPOSE_SINGLE_INTERFACE(CServerGameDLL, IServerGameDLL, INTERFACEVERSION_SERVERGAMEDLL);

/*
 * Starts, runs and shuts down the server library on the engine's behalf. DLLInit collects the
 * engine's interfaces into globals and then registers the save blocks, the game systems and the
 * frame functions, which DLLShutdown takes down again. For a level, LevelInit creates or restores
 * the entities, ServerActivate activates them, GameFrame and PreClientUpdate run it and
 * LevelShutdown clears it. A loaded game differs in that ServerActivate does nothing until the
 * restore has ended. The save methods wrap the engine's buffer in a short-lived CSave or CRestore
 * and hand it to the shared block set.
 */
#include "dlls/gameinterface/servergamedll.h"

#include "dlls/ai/aisaverestore.h"
#include "dlls/ai/speechtracking.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/animation/scenes/scenecache.h"
#include "dlls/animation/serverhitboxes.h"
#include "game_shared/effects/envwindshared.h"
#include "dlls/effects/tempents/teeffectdispatch.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugframe.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/debug/overlaylines.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/frame/textstatsfile.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/network/networktimebase.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/saverestore/createsavegamedata.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/entities/saverestore/leveltransition.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/ienginesoundserver.h"
#include "game_shared/modelinfostudioservice.h"
#include "game_shared/physics/propdata/massequivalent.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/think/thinklimit.h"
#include "dlls/entities/util/util.h"
#include "dlls/game/gamestartframe.h"
#include "dlls/gameinterface/chapters.h"
#include "dlls/gameinterface/director/qdtvdirector.h"
#include "dlls/gameinterface/eventlog.h"
#include "dlls/gameinterface/gamedllconvaraccessor.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/stringtablesaveops.h"
#include "game_shared/usermessages.h"
#include "dlls/nav/navmesh.h"
#include "dlls/physics/physicshook.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "dlls/player/playerlocaldata.h"
#include "dlls/world/templates/pointtemplateprecacher.h"
#include "dlls/world/templates/templatesaverestore.h"
#include "game_shared/gamesystem.h"
#include "interfaces/igameevents.h"
#include "interfaces/iqstringtable.h"
#include "dlls/world/levelchangelist.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqenginecache.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathlibinit.h"
#include "ostrum1/network/sendproxies.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <type_traits>

// Both are found in InstallConsoleEntries. "developer" may be missing, so its users test the
// pointer; without "sv_cheats" DLLInit fails.
ConVar *g_pDeveloper = nullptr;
ConVar *g_pSvCheats = nullptr;
IQEngineServerStringTable *g_pNetworkStringTables = nullptr;
// This table and the next belong to the engine and are set anew by each CreateNetworkStringTables.
IQStringTable *g_pQguiScreenTable = nullptr;
IQStringTable *g_pInfoPanelTable = nullptr;

ConVar sv_autosave("sv_autosave", "1", FCVAR_NONE,
				   "Set to 1 to save game on level transition. Does not affect autosave triggers.");
ConVar sv_showhitboxes("sv_showhitboxes", "-1", FCVAR_CHEAT,
					   "Send server-side hitboxes for specified entity to client (NOTE:  this uses lots of "
					   "bandwidth, use on listen server only).");
ConVar motdfile("motdfile", "motd.txt", FCVAR_NONE, "The MOTD file to load.");
ConVar sv_massreport("sv_massreport", "0");
ConVar dispcoll_drawplane("dispcoll_drawplane", "0");
ConVar g_Language("g_Language", "0", FCVAR_SHARED_VALUE);

namespace
{
// About 66.7 ticks a second. ProcessUsercmds returns the same 0.015 seconds for a batch of
// commands, so the two values have to change together.
constexpr float SERVER_TICK_INTERVAL = 0.015f;
// The message of the day fits a 2048-byte buffer with its terminator.
constexpr int MAX_MOTD_BYTES = 2046;

// Which of the factories given to DLLInit is asked for an interface.
enum class FactoryKind
{
	Engine,
	FileSystem
};

// One row of the table below. The function pointer lets a single loop fill globals of different
// types.
struct RequiredInterface
{
	const char *m_pszVersion;
	FactoryKind m_Factory;
	// Keeps the interface in the library's global for it.
	void (*m_pfnKeep)(void *pInterface);
};

// Each global used as the argument gives a function of its own, which casts to that global's
// declared type. The cast is unchecked, so the version string and the global in a table row must
// belong to the same interface.
template <auto &Global>
void Keep(void *pInterface)
{
	Global = static_cast<std::remove_reference_t<decltype(Global)>>(pInterface);
}

// The engine services start-up needs, in the order it asks for them.
constexpr RequiredInterface REQUIRED_INTERFACES[] = {
	{"QEngineServer021", FactoryKind::Engine, Keep<g_pEngineServer>},
	{"VoiceServer001", FactoryKind::Engine, Keep<g_pVoiceServer>},
	{QENGINECVAR_INTERFACE_VERSION, FactoryKind::Engine, Keep<g_pCVar>},
	{QENGINESERVERSTRINGTABLE_INTERFACE_VERSION, FactoryKind::Engine, Keep<g_pNetworkStringTables>},
	{"StaticPropMgrServer002", FactoryKind::Engine, Keep<g_pStaticPropMgr>},
	{"QEngineRandom001", FactoryKind::Engine, Keep<g_pEngineRandom>},
	{"IEngineSoundServer003", FactoryKind::Engine, Keep<g_pEngineSound>},
	{"SpatialPartition001", FactoryKind::Engine, Keep<g_pSpatialPartition>},
	{"QModelInfoServer001", FactoryKind::Engine, Keep<g_pModelInfo>},
	{"EngineTraceServer003", FactoryKind::Engine, Keep<g_pEngineTrace>},
	{"QFileSystem012", FactoryKind::FileSystem, Keep<g_pFileSystem>},
	{GAMEEVENTSMANAGER_INTERFACE_VERSION, FactoryKind::Engine, Keep<g_pGameEventManager>},
	{QENGINECACHE_INTERFACE_VERSION, FactoryKind::Engine, Keep<g_pEngineCache>},
	{QSOUNDEMITTER_INTERFACE_VERSION, FactoryKind::Engine, Keep<g_pSoundEmitter>},
};

CGameDLL_ConVarAccessor g_ConVarAccessor;

// Stops at the first interface that is missing. The globals filled up to then keep their values,
// but the false result ends DLLInit before it uses them.
bool ObtainEngineInterfaces(InterfaceFactory engineFactory, InterfaceFactory fileSystemFactory)
{
	for (const RequiredInterface &required : REQUIRED_INTERFACES)
	{
		InterfaceFactory factory = required.m_Factory == FactoryKind::Engine ? engineFactory : fileSystemFactory;
		// A null factory counts as a missing interface rather than being called.
		void *pInterface = factory ? factory(required.m_pszVersion, nullptr) : nullptr;
		if (!pInterface)
		{
			Warning("CServerGameDLL::DLLInit: engine interface %s is missing\n", required.m_pszVersion);
			return false;
		}
		required.m_pfnKeep(pInterface);
	}
	// Runs after the loop, when all the interfaces of the table are in their globals.
	if (!SoundEmitterSystem().StartSoundScripts(engineFactory))
	{
		Warning("CServerGameDLL::DLLInit: the sound emitter did not start\n");
		return false;
	}
	// The lambda reads g_pEngineSound at the time of each lookup, not now, and answers -1 when
	// there is no sound interface.
	SetSentenceLookup(
		[](const char *pszName) { return g_pEngineSound ? g_pEngineSound->LookupSentence(pszName) : -1; });
	return true;
}

// Registers the library's console entries with the engine and finds the engine's
// own "developer" and "sv_cheats"; false when there is no "sv_cheats".
bool InstallConsoleEntries()
{
	InstallConVarAccessor(&g_ConVarAccessor);
	// g_pCVar needs no test: it is in the table of required interfaces, so a missing one has
	// already ended DLLInit.
	g_pDeveloper = g_pCVar->FindVar("developer");

	g_pSvCheats = FindConsoleVariable("sv_cheats");
	if (!g_pSvCheats)
	{
		Warning("CServerGameDLL::DLLInit: console variable sv_cheats is missing\n");
		return false;
	}
	return true;
}

// The save-game blocks, in the order saves write them.
ISaveRestoreBlockHandler *const *SaveRestoreBlockHandlers(int &count)
{
	// Built on the first call and kept, so DLLShutdown removes exactly the handlers that DLLInit
	// added. Changing the order changes the layout of saved games.
	static ISaveRestoreBlockHandler *const s_Handlers[] = {
		GetEntitySaveRestoreBlockHandler(),	   GetPhysSaveRestoreBlockHandler(),
		GetAISaveRestoreBlockHandler(),		   GetTemplateSaveRestoreBlockHandler(),
		GetResponseSystemSaveRestoreBlockHandler(),
	};
	count = static_cast<int>(std::size(s_Handlers));
	return s_Handlers;
}

// Called through the frame layer that DLLInit sets. The mesh exists from DLLInit to DLLShutdown,
// and a call outside that span does nothing.
void UpdateNavigationMesh()
{
	if (TheNavMesh)
		TheNavMesh->Update();
}

// The message of the day, from the file "motdfile" names, as the user data of
// the string "motd" of the "InfoPanel" table.
void LoadMessageOfTheDay()
{
	if (!g_pInfoPanelTable || !g_pFileSystem)
		return;
	const char *pszName = motdfile.GetString();
	const int64_t size = g_pFileSystem->Size(pszName, "GAME");
	// A file that is too long is refused, not cut: 2046 bytes pass and 2047 do not. Sizes below 1
	// are refused as well.
	if (size < 1 || size > MAX_MOTD_BYTES)
	{
		DevMsg("Invalid file size for %s\n", pszName);
		return;
	}
	FileHandle_t hFile = g_pFileSystem->Open(pszName, "rb", "GAME");
	if (!hFile)
		return;
	// Two bytes more than the largest file, so the terminator written at szData[nRead] fits even
	// after 2046 bytes.
	char szData[MAX_MOTD_BYTES + 2];
	// The read may bring fewer bytes than the size promised, so the code below goes by nRead and
	// not by size.
	const int nRead = g_pFileSystem->Read(szData, static_cast<int>(size), hFile);
	g_pFileSystem->Close(hFile);
	if (nRead <= 0)
		return;
	szData[nRead] = '\0';
	// The length includes the terminator: a message of 100 bytes is stored as 101 bytes of user
	// data.
	g_pInfoPanelTable->AddString("motd", nRead + 1, szData);
}

// On a level transition with autosave on: an autosave entity saves the game a
// second into the level and removes itself.
void QueueTransitionAutosave()
{
	CBaseEntity *pAutosave = CreateEntityByName("logic_autosave");
	if (!pAutosave)
		return;
	pAutosave->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
	// The save comes first and the removal a tenth of a second later, so the entity still exists
	// when its "Save" input arrives.
	g_InputEventQueue.AddEventEntity(pAutosave, "Save", 1.0f, nullptr, nullptr);
	g_InputEventQueue.AddEventEntity(pAutosave, "Kill", 1.1f, nullptr, nullptr);
}

// "sv_showhitboxes": -1 draws nothing, an edict index the hitboxes of that
// entity, a name (whose number is 0) those of every entity of that name.
void ShowServerHitboxes()
{
	const int value = sv_showhitboxes.GetInt();
	if (value == -1)
		return;
	// A setting of "0" also has the number 0, so it is searched for as a name and cannot select
	// the entity of edict 0.
	if (value != 0)
	{
		CBaseEntity *pEntity = EntityFromEdictIndex(value);
		DrawServerHitboxes(pEntity ? pEntity->GetBaseAnimating() : nullptr, 0.0f);
		return;
	}
	const char *pszName = sv_showhitboxes.GetString();
	// A null start begins the search at the head of the list; passing the last match continues
	// behind it, until no entity of the name is left.
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, pszName))
		DrawServerHitboxes(pEntity->GetBaseAnimating(), 0.0f);
}

void ReportEntityMasses()
{
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		// Entities without a physics object have no mass to show.
		const IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		if (!pObject)
			continue;
		const float flMass = pObject->GetMass();
		char szText[256];
		// Pounds are reckoned as kilograms times 2.2, so 10 kg reads "10.00 kg / 22.00 lb".
		Q_snprintf(szText, sizeof(szText), "%s: Mass: %.2f kg / %.2f lb (%s)", pEntity->GetClassname(), flMass,
				   flMass * 2.2f, GetMassEquivalent(flMass));
		DebugDrawEntityText(pEntity->entindex(), 0, szText, 0.0f, 255, 255, 255, 255);
	}
}
} // namespace

// The steps depend on their order: the interfaces come first because the later steps use their
// globals without testing them, and the game systems are all added before they are started. A
// false return from any step means the library cannot run.
bool CServerGameDLL::DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory,
							 InterfaceFactory fileSystemFactory, CServerFrameState *pGlobals)
{
	if (!ObtainEngineInterfaces(engineFactory, fileSystemFactory))
		return false;
	// Needs g_pModelInfo, which the call above has just filled; DLLShutdown takes the service away
	// again by installing null.
	InstallModelInfoStudioService(g_pModelInfo);
	g_pFrameState = pGlobals;
	MathLibInit(2.2f, 2.2f, 0.0f, 2, true, true, true, true);
	StoreFactories({engineFactory, physicsFactory, fileSystemFactory});
	g_pGameEventManager->LoadEventsFromFile("resource/gameevents.res");
	SetGameRulesEventManager(g_pGameEventManager);
	if (!InstallConsoleEntries())
		return false;

	int handlerCount = 0;
	ISaveRestoreBlockHandler *const *ppHandlers = SaveRestoreBlockHandlers(handlerCount);
	// The handlers are added in the order of the array; DLLShutdown removes them in reverse.
	for (int i = 0; i < handlerCount; ++i)
		g_pGameSaveRestoreBlockSet->AddBlockHandler(ppHandlers[i]);

	GameSystems_Add(&g_GameStringPool);
	GameSystems_Add(&PhysicsGameSystem());
	GameSystems_Add(GameLogSystem());
	GameSystems_Add(&QDTVDirector());
	GameSystems_Add(&SoundEmitterSystem());
	// The second event list is loaded before GameSystems_InitAll, so a system that starts up finds
	// the events of both files known.
	g_pGameEventManager->LoadEventsFromFile("resource/ModEvents.res");
	// Every system added above is started by this one call, and a single failure ends start-up.
	if (!GameSystems_InitAll())
	{
		Warning("CServerGameDLL::DLLInit: a game system failed to start\n");
		return false;
	}
	if (!SceneRepository().OpenRepository())
	{
		Warning("CServerGameDLL::DLLInit: the scene cache did not start\n");
		return false;
	}
	ModelSoundsCache_Init();

	// The debug overlay is optional: without it developer drawing does nothing.
	g_pDebugOverlay = static_cast<IQDebugOverlay *>(engineFactory(QDEBUGOVERLAY_INTERFACE_VERSION, nullptr));
	// One mesh object serves all levels: ServerActivate loads each level's data into it, and
	// DLLShutdown deletes it.
	TheNavMesh = new CNavMesh;
	// Gives the frame code the game functions it is to call. DLLShutdown replaces the layer with
	// an empty one.
	GameFrameLayer layer;
	layer.m_pfnStartFrame = GameStartFrame;
	layer.m_pfnUpdateNavigationMesh = UpdateNavigationMesh;
	layer.m_pfnUpdateClientData = UpdateAllClientData;
	SetGameFrameLayer(layer);
	return true;
}

bool CServerGameDLL::GameInit()
{
	GlobalEntity_Clear();
	g_pEngineServer->ServerCommand("exec game.cfg\n");
	// ServerCommand only queues the text. Executing it at once puts the settings of game.cfg in
	// force before GameInit returns.
	g_pEngineServer->ServerExecute();
	return true;
}

// Fills the level with entities, from saved state or from the map's entity text, but does not
// activate them; that is left to ServerActivate or to the end of the restore. A non-null old level
// marks a transition, and the landmark name is used only then.
bool CServerGameDLL::LevelInit(const char *pszMapName, const char *pszMapEntities, const char *pszOldLevel,
							  const char *pszLandmarkName, bool loadGame, bool background)
{
	PROFILE_SCOPE("CServerGameDLL::LevelInit");
	// Only the pointer is stored, so the caller's string has to stay valid until LevelShutdown
	// replaces it.
	if (g_pFrameState)
		g_pFrameState->m_pszMapName = pszMapName;
	ResetWindVelocity();
	UnlockChapterOfMap(pszMapName);
	// Precaching stays open while the entities are created and activated; ServerActivate closes
	// it.
	CBaseEntity::SetAllowPrecache(true);
	if (loadGame)
	{
		// Opened before the first entity is restored. ServerActivate sees the open restore and
		// returns at once.
		BeginRestoreEntities();
		// A map without saved state, such as one entered for the first time by a transition, gets
		// its entities from the map text instead.
		const bool bRestored = g_pEngineServer->LoadGameState(pszMapName, true);
		if (!bRestored && pszMapEntities)
			MapEntity_ParseAllEntities(pszMapEntities, false);
		if (g_pFrameState)
			g_pFrameState->m_nLoadType = pszOldLevel ? MapLoad_Transition : MapLoad_LoadGame;
		// What travels over from neighbouring levels is loaded after the level's own entities are
		// in place.
		if (pszOldLevel)
			g_pEngineServer->LoadAdjacentEntities(pszOldLevel, pszLandmarkName);
		// The world's "newunit" key raises the flag; the level start consumes it.
		if (g_bStartNewUnit)
			g_pEngineServer->StartNewUnit();
		// Loading a saved game also comes through this branch but has no old level, so it queues
		// no autosave.
		if (pszOldLevel && sv_autosave.GetBool())
			QueueTransitionAutosave();
		// The restore lasts until the first client is active; that ends it and
		// activates the level once.
	}
	else
	{
		if (g_pFrameState)
			g_pFrameState->m_nLoadType = background ? MapLoad_Background : MapLoad_NewGame;
		if (pszMapEntities)
			MapEntity_ParseAllEntities(pszMapEntities, false);
	}
	// The world starts the game systems' level from its precache, whether spawned
	// or restored; a level without one starts them here.
	if (!GetWorldEntity())
		GameSystems_LevelInitPreEntity(pszMapName);
	// Follows the creation of the entities, since the templates are made from entities of the map.
	PointTemplatePrecacher().PrecachePointTemplates();
	LoadMessageOfTheDay();
	// Frees entities that were removed while the level was being built. ServerActivate expects to
	// find the delete queue empty.
	gEntList.CleanupDeleteList();
	ResetSpeechTracking();
	// Cleared on every path, so a flag raised by this level's world cannot start a new unit in the
	// next one.
	g_bStartNewUnit = false;
	return true;
}

void CServerGameDLL::ServerActivate(entityslot_t *, int, int)
{
	// A loaded game's level activates once its restore ends.
	if (IsRestoringEntities())
		return;
	// LevelInit has emptied the queue, so anything counted here was marked for deletion between
	// the two calls.
	if (gEntList.ResetDeleteList() != 0)
		Msg("ERROR: Entity delete queue not empty on level start!\n");
	int activated = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		// Dormant entities are passed over and not counted as activated.
		if (pEntity->IsDormant())
			continue;
		// The lock lasts for one pass of the loop, so it covers a single entity's Activate and is
		// released before the next.
		CScopedCacheLock lock;
		pEntity->Activate();
		++activated;
	}
	const char *pszMap = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	DevMsg(2, "Level %s activated: %d entities\n", pszMap, activated);
	// Called once every entity has been activated, and before precaching closes, so the systems
	// may still precache here.
	GameSystems_LevelInitPostEntity();
	CBaseEntity::SetAllowPrecache(false);
	// "developer" is optional, so without it no think limit is applied.
	if (g_pDeveloper)
		ApplyActivationThinkLimit(g_pDeveloper->GetInt());
	// Loads the level's navigation data last, with the entities already active.
	if (TheNavMesh)
		TheNavMesh->Load(g_pFrameState ? g_pFrameState->m_pszMapName : "");
}

void CServerGameDLL::GameFrame(bool simulating)
{
	PROFILE_SCOPE("CServerGameDLL::GameFrame");
	RunGameFrame(simulating);
	// Network times: the engine encodes only what is marked changed
	MarkEntitiesOnNewNetworkTimeBase(CurrentTick());
}

void CServerGameDLL::PreClientUpdate(bool simulating)
{
	// While the game is not simulating, neither the debug drawing nor the game systems' update
	// runs.
	if (!simulating)
		return;
	DrawFrameDebugOverlays(g_pDeveloper && g_pDeveloper->GetInt() != 0);
	if (sv_massreport.GetBool())
		ReportEntityMasses();
	GameSystems_PreClientUpdate();
	ShowServerHitboxes();
}

void CServerGameDLL::LevelShutdown()
{
	// The systems are told twice: here while the entities still exist, and again after the list is
	// cleared.
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
	// ServerActivate normally closes precaching already; this covers a level that shuts down
	// before it was activated.
	CBaseEntity::SetAllowPrecache(false);
	ClearOverlayLines();
	// The engine drops the level's string tables with it.
	SetGameRulesCreationTable(nullptr);
	if (g_pFrameState)
		g_pFrameState->m_pszMapName = "";
}

void CServerGameDLL::GameShutdown()
{
	GlobalEntity_Clear();
}

// Undoes DLLInit. The order matters here too: the event manager is detached first, and the game
// systems shut down while the navigation mesh and the frame layer are still in place.
void CServerGameDLL::DLLShutdown()
{
	SetGameRulesEventManager(nullptr);
	ModelSoundsCache_Shutdown();
	SceneRepository().CloseRepository();
	int handlerCount = 0;
	ISaveRestoreBlockHandler *const *ppHandlers = SaveRestoreBlockHandlers(handlerCount);
	// Testing before decrementing visits every index down to 0: with five handlers i takes the
	// values 4, 3, 2, 1, 0.
	for (int i = handlerCount; i-- > 0;)
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(ppHandlers[i]);
	ServerTextStats_LibraryShutdown(g_pFileSystem);
	GameSystems_ShutdownAll();
	delete TheNavMesh;
	// UpdateNavigationMesh and ServerActivate test this pointer, so it must not keep the address
	// of the deleted mesh.
	TheNavMesh = nullptr;
	// An empty layer leaves the frame code without pointers to the functions given in DLLInit.
	SetGameFrameLayer(GameFrameLayer());
	InstallModelInfoStudioService(nullptr);
}

float CServerGameDLL::GetTickInterval() const
{
	return SERVER_TICK_INTERVAL;
}

ClassTableRegistration *CServerGameDLL::GetAllServerClasses()
{
	return ServerClassListHead();
}

const char *CServerGameDLL::GetGameDescription()
{
	// Until rules exist there is nobody to ask, so a fixed name is given.
	return g_pGameRules ? g_pGameRules->GetGameDescription() : "Vantira";
}

void CServerGameDLL::CreateNetworkStringTables()
{
	// The number is the most entries a table can hold. The tables go with the level, so all of
	// them are created again and handed to their users here.
	SetEffectDispatchTable(g_pNetworkStringTables->CreateStringTable("EffectDispatch", 1024));
	g_pQguiScreenTable = g_pNetworkStringTables->CreateStringTable("QguiScreen", 256);
	IQStringTable *pMaterials = g_pNetworkStringTables->CreateStringTable("Materials", 1024);
	g_pInfoPanelTable = g_pNetworkStringTables->CreateStringTable("InfoPanel", 128);
	// Material index 0 is the empty debug material.
	if (pMaterials)
		pMaterials->AddString("debug/debugempty");
	SetMaterialStringTable(pMaterials);
	SetQguiScreenStringOpsTable(g_pQguiScreenTable);
	// The client creates rules of the class the server names here.
	SetGameRulesCreationTable(g_pNetworkStringTables->CreateStringTable("GameRulesCreation", 1));
}

namespace
{
// The cast is unchecked. It holds because the buffers the engine passes back are those SaveInit
// created, and these are CSaveGameData objects.
CSaveGameData *SaveDataOf(SaveGameBuffer_t *pSaveData)
{
	return static_cast<CSaveGameData *>(pSaveData);
}
} // namespace

SaveGameBuffer_t *CServerGameDLL::SaveInit(int nSize)
{
	return CreateSaveGameData(nSize);
}

void CServerGameDLL::SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData,
									 datadescmap_t *pMap, fielddesc_t *pFields, int fieldCount)
{
	// The writer lasts for this call only; what carries over from one call to the next is in the
	// save data.
	CSave save(SaveDataOf(pSaveData));
	save.WriteFields(pszName, pBaseData, pMap, pFields, fieldCount);
}

void CServerGameDLL::SaveReadFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData,
									datadescmap_t *pMap, fielddesc_t *pFields, int fieldCount)
{
	CRestore restore(SaveDataOf(pSaveData));
	restore.ReadFields(pszName, pBaseData, pMap, pFields, fieldCount);
}

void CServerGameDLL::SaveGlobalState(SaveGameBuffer_t *pSaveData)
{
	::SaveGlobalState(SaveDataOf(pSaveData));
}

void CServerGameDLL::RestoreGlobalState(SaveGameBuffer_t *pSaveData)
{
	::RestoreGlobalState(SaveDataOf(pSaveData));
}

void CServerGameDLL::PreSave(SaveGameBuffer_t *pSaveData)
{
	// Saving runs PreSave, then Save, then WriteSaveHeaders, which also closes the sequence with
	// PostSave.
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
	const char *pszMap = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	char szTitle[64];
	// A map without a chapter title is listed under its own name.
	const char *pszName = CopyChapterTitle(pszMap, szTitle) ? szTitle : pszMap;
	const float flTime = CurrentTime();
	// At 754.5 seconds this gives 12 whole minutes, and 754.5 - 720 leaves 34 seconds, written as
	// "012:34".
	int minutes = static_cast<int>(flTime / 60.0f);
	int seconds = static_cast<int>(flTime - static_cast<float>(minutes) * 60.0f);
	// Longer times are held at 999:59, so the minutes never need more than three digits.
	if (minutes >= 1000)
	{
		minutes = 999;
		seconds = 59;
	}
	// The name is padded or cut to exactly 64 characters, so the time starts at the same column in
	// every comment. A buffer that is too small cuts the end off but is still terminated.
	snprintf(pszComment, static_cast<size_t>(nMaxLength), "%-64.64s %03d:%02d", pszName, minutes, seconds);
}

void CServerGameDLL::WriteSaveHeaders(SaveGameBuffer_t *pSaveData)
{
	CSave save(SaveDataOf(pSaveData));
	g_pGameSaveRestoreBlockSet->WriteSaveHeaders(&save);
	// The headers are the last part written, after the blocks themselves, so the handlers can now
	// drop what PreSave set up.
	g_pGameSaveRestoreBlockSet->PostSave();
}

void CServerGameDLL::ReadRestoreHeaders(SaveGameBuffer_t *pSaveData)
{
	CRestore restore(SaveDataOf(pSaveData));
	// Opens the restore for the handlers before they read their headers; Restore reads the blocks
	// and then closes it with PostRestore.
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

int CServerGameDLL::CreateEntityTransitionList(SaveGameBuffer_t *pSaveData, int levelMask)
{
	CSaveGameData *pData = SaveDataOf(pSaveData);
	CRestore restore(pData);
	// Taken before any arrival is read, because reading moves the position and the handlers below
	// find their blocks from this base.
	const int basePosition = restore.GetReadPos();
	const int arrived = RestoreTransitionEntities(pData, levelMask);
	// The arrivals' physics and AI state follow them; both handlers finish the
	// restore their headers began, whether anything came or not.
	ISaveRestoreBlockHandler *const arrivalHandlers[] = {GetPhysSaveRestoreBlockHandler(),
														 GetAISaveRestoreBlockHandler()};
	if (arrived > 0)
	{
		// Only physics and AI state are read for arrivals, physics first as in a full restore. The
		// false says that no players are to be created.
		for (ISaveRestoreBlockHandler *pHandler : arrivalHandlers)
			g_pGameSaveRestoreBlockSet->CallBlockHandlerRestore(pHandler, basePosition, &restore, false);
	}
	for (ISaveRestoreBlockHandler *pHandler : arrivalHandlers)
		pHandler->PostRestore();
	// The number of entities that came over, 0 when there were none.
	return arrived;
}

void CServerGameDLL::BuildAdjacentMapList()
{
	// Without save data there is nowhere to put the list, so the call does nothing.
	if (g_pFrameState && g_pFrameState->m_pSaveData)
		BuildTransitionList(g_pFrameState->m_pSaveData);
}

bool CServerGameDLL::GetUserMessageInfo(int nMessageType, char *pszName, int nMaxNameLength, int &nSize)
{
	const CUserMessages &messages = UserMessages();
	// An index that is not registered leaves both the name and the size untouched.
	if (!messages.IsValidIndex(nMessageType))
		return false;
	// The name is optional: a caller may pass null and ask for the size alone. A longer name is
	// cut to the buffer.
	if (pszName && nMaxNameLength > 0)
		Q_strncpy(pszName, messages.GetUserMessageName(nMessageType), nMaxNameLength);
	nSize = messages.GetUserMessageSize(nMessageType);
	return true;
}

const CStandardSendProxies *CServerGameDLL::GetStandardSendProxies()
{
	return ::GetStandardSendProxies();
}

PUBLISH_INTERFACE(CServerGameDLL, IServerGameDLL, IFACE_NAME_SERVER_GAME);

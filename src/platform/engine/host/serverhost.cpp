/*
 * Drives the game server library through three nested lifetimes: the library itself (StartServer
 * to StopServer), a game (StartGame to EndGame) and a level (BeginLevel to EndLevel). The two
 * modules load first, PrepareServices then hands their file system to the engine services, and
 * StartServer passes the factories on. New levels and loads meet in BeginLevel, after which
 * RunTick advances the clock in m_Globals, the block that server and client hooks both read. A
 * load reaches LoadSavedState through a callback registered with the engine, so m_pLoadingSave
 * carries the file across that call. The flags m_bLevelRunning and m_bGameRunning make ending
 * something that has not begun do nothing.
 */
#include "engine/host/serverhost.h"

#include "engine/console/hostconsole.h"
#include "engine/host/forcedviewangles.h"
#include "engine/host/gamefiles.h"
#include "engine/host/saveentitytable.h"
#include "engine/level/hostlevel.h"
#include "engine/level/level.h"
#include "engine/net/hostsnapshot.h"
#include "engine/network/fakelag.h"
#include "engine/network/hostclientchannel.h"
#include "engine/network/networkcommands.h"
#include "engine/network/playerstate.h"
#include "engine/services/debugoverlay.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/materialsystem.h"
#include "engine/services/modelinfo.h"
#include "engine/services/soundemitter.h"
#include "engine/services/staticpropmgrserver.h"
#include "engine/services/gameeventmanager.h"
#include "engine/services/stringtableset.h"
#include "engine/services/surfacetable.h"
#include "interfaces/iqdtvdirector.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/iservergameclients.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/iservergameents.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"
#include "ostrum0/platform.h"
#include "qstdlib/commandline.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// Single player: one client slot, unless -maxplayers asks for more.
constexpr int DEFAULT_MAX_CLIENTS = 1;
// The most players the server's client interface admits.
constexpr int MOST_CLIENTS = 32;

// The client slots of the command line's -maxplayers; one line and the default
// for a value that is not a number of players.
int MaxClientsOfCommandLine()
{
	const char *pszValue = CommandLine()->ParmValue("-maxplayers");
	if (!pszValue)
		return DEFAULT_MAX_CLIENTS;
	char *pszEnd = nullptr;
	const long count = strtol(pszValue, &pszEnd, 10);
	// The whole text has to be a number: "8" passes, "8x" stops at the x and is refused, and an
	// empty value leaves pszEnd at its start. A number too large for long comes back as LONG_MAX
	// or LONG_MIN, which the range test refuses too, so the cast below cannot lose digits.
	if (pszEnd == pszValue || *pszEnd != '\0' || count < 1 || count > MOST_CLIENTS)
	{
		Warning("vantira: -maxplayers needs a number of players from 1 to %d, not \"%s\"; playing with %d\n",
				MOST_CLIENTS, pszValue, DEFAULT_MAX_CLIENTS);
		return DEFAULT_MAX_CLIENTS;
	}
	return static_cast<int>(count);
}

// A loaded level spawns nothing from its text, so models of entities the save
// does not hold (those the server dropped at the start, such as the props the
// client makes for itself, or gone since) would be unknown to both libraries.
// They get the precache a fresh start of the level gave them.
void PrecacheLevelEntityModels(const CLevel &level)
{
	for (const MapEntity_t &entity : level.Entities())
	{
		// An entity without a model key, with an empty one, or with a name that starts with '*',
		// such as "*3", is passed over; the rest are precached by name.
		const char *pszModel = entity.ValueForKey("model");
		if (pszModel && pszModel[0] && pszModel[0] != '*')
			HostLevel().Models().Precache(pszModel);
	}
}

// The path ids the game uses, all rooted at the game directory.
constexpr const char *GAME_PATH_IDS[] = {"GAME", "MOD", "LOGDIR", FILESYSTEM_WRITE_PATH_ID};

// Save files lie here, below the game directory.
constexpr const char *SAVE_DIRECTORY = "save";

// The name is joined as it stands, so "quick" gives "save/quick.sav". It has to pass CheckSaveName
// first, which is what keeps separators out of the path.
std::string SavePath(const std::string &name)
{
	return std::string(SAVE_DIRECTORY) + "/" + name + ".sav";
}

// The save's picture, beside it.
std::string SavePicturePath(const std::string &name)
{
	return std::string(SAVE_DIRECTORY) + "/" + name + ".tga";
}

// The command's name serves just as the prefix of the warning, so that save and load can share the
// test.
bool CheckSaveName(const char *pszCommand, const std::string &name)
{
	if (IsValidSaveName(name))
		return true;
	Warning("%s: \"%s\" is no save name (letters, digits, '_', '-', '.', no path)\n", pszCommand, name.c_str());
	return false;
}
} // namespace

// Names the two module files; nothing is loaded until LoadFileSystem and LoadPhysics are given a
// directory.
CServerHost::CServerHost() : m_FileSystemModule("filesystem_stdio.so"), m_PhysicsModule("qphysics.so")
{
}

CServerHost::~CServerHost()
{
	// The services must not reach the console or the file system once they are gone.
	EngineServer().SetConsole(nullptr);
	// This body runs before the members are destroyed, so the services give up the file system
	// pointer while m_FileSystemModule, which it came from, still exists. The surface table below
	// belongs to m_PhysicsModule in the same way.
	EngineServer().SetFileSystem(nullptr);
	GameEventManager().SetFileSystem(nullptr);
	HostCvarService().SetFileSystem(nullptr);
	HostLevel().SetFileSystem(nullptr);
	MaterialSystem().SetFileSystem(nullptr);
	SetEngineSurfaceTable(nullptr);
}

// The surface table is handed to the engine after both the module and its interface have been
// found, so a failure leaves the table as it was. StartServer later takes the physics factory from
// the same module.
bool CServerHost::LoadPhysics(const std::string &binDir)
{
	if (!m_PhysicsModule.Load(binDir))
	{
		Warning("vantira: cannot load %s: %s\n", m_PhysicsModule.Path().c_str(), m_PhysicsModule.LoadError().c_str());
		return false;
	}
	auto *pSurfaces =
		static_cast<IQPhysicsSurfaceProps *>(m_PhysicsModule.GetInterface(QPHYSICSSURFACEPROPS_INTERFACE_VERSION));
	if (!pSurfaces)
	{
		Warning("vantira: %s offers no %s\n", m_PhysicsModule.Path().c_str(), QPHYSICSSURFACEPROPS_INTERFACE_VERSION);
		return false;
	}
	SetEngineSurfaceTable(pSurfaces);
	Msg("Loaded %s (%s)\n", m_PhysicsModule.FileName(), m_PhysicsModule.Path().c_str());
	return true;
}

bool CServerHost::LoadFileSystem(const std::string &binDir, const std::string &gameDir)
{
	if (!m_FileSystemModule.Load(binDir))
	{
		Warning("vantira: cannot load %s: %s\n", m_FileSystemModule.Path().c_str(),
				m_FileSystemModule.LoadError().c_str());
		return false;
	}
	m_pFileSystem = static_cast<IQFileSystem *>(m_FileSystemModule.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
	// The order of the test matters: the game directory is set on a pointer already known not to
	// be null. If that fails, the pointer is cleared again, so FileSystem() does not give out a
	// file system without its root.
	if (!m_pFileSystem || !m_pFileSystem->SetGameDirectory(gameDir.c_str()))
	{
		Warning("vantira: %s offers no file system for \"%s\"\n", m_FileSystemModule.Path().c_str(), gameDir.c_str());
		m_pFileSystem = nullptr;
		return false;
	}
	// The empty path stands for the game directory itself, so each of these ids finds files
	// relative to the root set above.
	for (const char *pszPathID : GAME_PATH_IDS)
		m_pFileSystem->AddSearchPath("", pszPathID);
	Msg("Loaded %s (%s)\n", m_FileSystemModule.FileName(), m_FileSystemModule.Path().c_str());
	return true;
}

// Call this after LoadFileSystem, because the pointer is passed on as it is at this moment. The
// commands registered here capture this object, so it has to outlive their use by the console.
// They look at m_pServer and m_bLevelRunning when they run, not now, which is why they can be
// registered before the server starts.
void CServerHost::PrepareServices(CHostConsole &console)
{
	CEngineServer &engine = EngineServer();
	engine.SetConsole(&console);
	engine.SetFileSystem(m_pFileSystem);
	console.SetFileSystem(m_pFileSystem);
	// Read once and given to both the engine and the globals block, so the two agree on the number
	// of slots.
	const int nMaxClients = MaxClientsOfCommandLine();
	engine.SetMaxClients(nMaxClients);
	GameEventManager().SetFileSystem(m_pFileSystem);
	SoundEmitter().SetFileSystem(m_pFileSystem);
	EngineSoundServer().SetFileSystem(m_pFileSystem);
	HostLevel().SetFileSystem(m_pFileSystem);
	MaterialSystem().SetFileSystem(m_pFileSystem);

	m_Globals.m_nMaxClients = nMaxClients;
	m_Globals.m_nMaxEntities = MAX_EDICTS;

	console.RegisterCommand("sound_log", "Prints the sounds the server started and stopped.",
							[](const CCommandArgs &) { EngineSoundServer().PrintLog(); });
	engine.SetGlobals(&m_Globals);
	// The local variable is a reference, and the capture binds to the service behind it, so the
	// command still reaches that service after this method has returned.
	console.RegisterCommand("te_log", "Prints the temporary entities the server sent.",
							[&engine](const CCommandArgs &) { engine.TempEntityLog().Print(); });
	console.RegisterCommand("areaportals", "Prints each area portal's state and the tick it last changed.",
							[&engine](const CCommandArgs &) { engine.AreaPortals().Print(); });
	console.RegisterCommand("event_log", "Prints the game events the server fired.",
							[](const CCommandArgs &) { GameEventManager().PrintFiredLog(); });
	console.RegisterCommand("overlay_list", "Prints the server's debug overlays.",
							[](const CCommandArgs &) { DebugOverlay().Print(); });
	RegisterNetworkCommands(console, [this] { return m_pServer ? m_pServer->GetAllServerClasses() : nullptr; });
	RegisterSnapshotCommands(console);
	console.RegisterCommand("save", "Save the running level to save/NAME.sav.", [this](const CCommandArgs &args) {
		if (args.ArgC() < 2)
			Msg("save <name>: save the running level to save/<name>.sav\n");
		else
			SaveGame(args.Arg(1));
	});
	console.RegisterCommand("load", "Load the game saved in save/NAME.sav.", [this](const CCommandArgs &args) {
		if (args.ArgC() < 2)
			Msg("load <name>: load the game saved in save/<name>.sav\n");
		else
			LoadGame(args.Arg(1));
	});
	console.RegisterCommand("reload",
							"Load the game saved or loaded last; without one, start the running level again.",
							[this, &console](const CCommandArgs &) { ReloadGame(console); });
	console.RegisterCommand("lightstyle_log", "Prints the light-style changes the server made: tick, style, pattern.",
							[&engine](const CCommandArgs &) { engine.LightStyleLog().Print(); });
	console.RegisterCommand("usermsg_log", "Prints the newest user messages, entity messages and client commands "
										   "the server sent.",
							[&engine](const CCommandArgs &) { engine.SentLog().Print(); });
	// The log gets an empty name when the server is not running or does not know the index. The
	// server is asked at the time of printing, since a name is not available before it has
	// started.
	engine.SentLog().SetUserMessageNamer([this](int index) {
		char name[64] = {};
		int size = 0;
		return m_pServer && m_pServer->GetUserMessageInfo(index, name, sizeof(name), size) ? std::string(name)
																							: std::string();
	});
	console.RegisterCommand("autosave", "Save the running level to save/autosave.sav.",
							[this](const CCommandArgs &) { SaveGame("autosave"); });
	console.RegisterCommand("changelevel", "Change to maps/MAP.map, carrying entities across the shared LANDMARK.",
							[this](const CCommandArgs &args) {
								if (args.ArgC() < 3)
									Msg("changelevel <map> <landmark>: change to maps/<map>.map through the "
										"info_landmark both levels name <landmark>\n");
								else
									ChangeLevel(args.Arg(1), args.Arg(2));
							});
	console.RegisterCommand("run_ticks", "Run the running level for N ticks.", [this](const CCommandArgs &args) {
		char *pszEnd = nullptr;
		const long count = strtol(args.Arg(1), &pszEnd, 10);
		// Zero is accepted and runs nothing, while "12a" or a negative count prints the usage
		// line, as does a call without a running level. If a tick changes the level, the remaining
		// ticks run in the new one; if the level ends, RunTick returns at once for the rest.
		if (pszEnd == args.Arg(1) || *pszEnd != '\0' || count < 0 || count > 1000000 || !m_bLevelRunning)
		{
			Msg("run_ticks <count>: run the running level for that many ticks (0 .. 1000000)\n");
			return;
		}
		for (long i = 0; i < count; ++i)
			RunTick();
	});
	// BeginLevel does not restore anything itself: during a load the engine calls back here for
	// the saved state, and the answer tells it whether there was one.
	EngineServer().SetGameStateLoader([this](bool bCreatePlayers) { return LoadSavedState(bCreatePlayers); });
	m_FakeClients.RegisterCommands(console, [this] { return m_bLevelRunning; });
	// Players driven by input files, and what their clients receive of them.
	CInputPlayer::HostHooks inputHooks;
	inputHooks.m_IsLevelRunning = [this] { return m_bLevelRunning; };
	inputHooks.m_RunTick = [this] { RunTick(); };
	inputHooks.m_TickCount = [this] { return m_Globals.m_nTickCount; };
	// The client's hooks are looked up at each call because SetClientHooks may come later or
	// replace them. A hook that is not set is skipped, and the frame count then reads -1, meaning
	// that no client library runs.
	inputHooks.m_HoldClientCommands = [this](bool bHold) {
		if (m_ClientHooks.m_HoldClientCommands)
			m_ClientHooks.m_HoldClientCommands(bHold);
	};
	inputHooks.m_ClientInput = [this](const InputStep &step) {
		if (m_ClientHooks.m_ClientInput)
			m_ClientHooks.m_ClientInput(step);
	};
	inputHooks.m_ClientFrames = [this] { return m_ClientHooks.m_ClientFrames ? m_ClientHooks.m_ClientFrames() : -1; };
	m_InputPlayer.RegisterCommands(console, m_pFileSystem, std::move(inputHooks));
	RegisterPlayerStateCommand(console);
	EngineServer().SetAdjacentEntitiesLoader([this] { LoadAdjacentEntities(); });
	RegisterFakeLagCommand(console);
	RegisterClientChannelCommand(console);
	CRelayServer::HostHooks relayHooks;
	relayHooks.m_IsLevelRunning = [this] { return m_bLevelRunning; };
	relayHooks.m_ConnectFakeClient = [this](const std::string &name) { return m_FakeClients.Connect(name); };
	relayHooks.m_TickCount = [this] { return m_Globals.m_nTickCount; };
	m_RelayServer.RegisterCommands(console, std::move(relayHooks));
}

bool CServerHost::StartServer(const CGameModule &server)
{
	IServerGameDLL *pServer = static_cast<IServerGameDLL *>(server.GetInterface(IFACE_NAME_SERVER_GAME));
	if (!pServer)
	{
		Warning("Server not started: %s has no %s\n", server.FileName(), IFACE_NAME_SERVER_GAME);
		return false;
	}
	// The interval has to be in the globals before DLLInit, which receives their address.
	// BeginLevel and RunTick also derive the level's time from it.
	m_Globals.m_flIntervalPerTick = pServer->GetTickInterval();
	if (!pServer->DLLInit(GetOwnFactory(), m_PhysicsModule.Factory(), m_FileSystemModule.Factory(), &m_Globals))
	{
		Warning("Server not started: its start-up failed\n");
		return false;
	}
	// Set after the start-up has succeeded, because the other methods take a non-null m_pServer to
	// mean a running server. After a failed start, StartLevel and LoadGame therefore refuse.
	m_pServer = pServer;
	// The server's physics level start asks for the static props' physics objects.
	StaticPropMgrServer().SetPhysicsFactory(m_PhysicsModule.Factory());
	IServerGameEnts *pServerEnts = static_cast<IServerGameEnts *>(server.GetInterface(IFACE_NAME_SERVER_ENTITIES));
	EngineServer().SetServerEnts(pServerEnts);
	// The server keeps the first edict for debugging; the edict table never moves.
	if (pServerEnts)
		pServerEnts->SetDebugEdictBase(EngineServer().EdictOfIndex(0));
	auto *pServerClients = static_cast<IServerGameClients *>(server.GetInterface(IFACE_NAME_SERVER_CLIENTS));
	m_FakeClients.SetServer(pServerClients, pServerEnts);
	m_InputPlayer.SetServer(pServerClients);
	m_RelayServer.SetServer(pServerClients,
							static_cast<IQDTVDirector *>(server.GetInterface(IFACE_NAME_QDTV_DIRECTOR)));
	Msg("Server started\n");
	return true;
}

// HostLevel() must already hold the level, since BeginLevel reads its entity text without a test,
// and the previous level must have been ended with EndLevel. StartGame replaces just the game.
bool CServerHost::StartLevel(const std::string &name)
{
	if (!m_pServer)
	{
		Warning("map: the server is not running\n");
		return false;
	}
	StartGame();
	BeginLevel(name, LEVEL_FIRST_TICK, false);
	Msg("Level %s started\n", m_LevelName.c_str());
	return true;
}

// Needs a running server, which the callers test. Ending the old game first keeps each GameInit
// paired with one GameShutdown.
void CServerHost::StartGame()
{
	EndGame();
	m_pServer->GameInit();
	m_bGameRunning = true;
}

void CServerHost::EndGame()
{
	if (!m_bGameRunning)
		return;
	m_pServer->GameShutdown();
	m_bGameRunning = false;
}

// Sets the name and clock, has the server create its string tables and entities, activates the
// level, lets the fake clients and the relay enter, and tells the client last. For a load,
// LevelInit is where the saved entities come back. The caller sees to it that no other level is
// running and that a game has been started.
void CServerHost::BeginLevel(const std::string &name, int tick, bool bLoadGame, const CLevelChangeSave *pChange)
{
	m_LevelName = name;
	// The globals point into m_LevelName instead of holding a copy, so this has to follow the
	// assignment and be repeated whenever the name changes.
	m_Globals.m_pszMapName = m_LevelName.c_str();
	m_Globals.m_nTickCount = tick;
	// Time is the tick number times the interval, not a running sum, so rounding errors do not add
	// up over a long level. The product is formed in double and rounded once: tick 200 at 0.015
	// seconds gives 3.0.
	m_Globals.m_flCurTime = static_cast<float>(tick * static_cast<double>(m_Globals.m_flIntervalPerTick));
	m_pServer->CreateNetworkStringTables();
	// Set just for the length of LevelInit, during which the engine may ask for the adjacent
	// entities. The record belongs to the caller, so the pointer must not outlast this call.
	m_pLevelChange = pChange;
	m_pServer->LevelInit(m_LevelName.c_str(), HostLevel().Level()->EntityText().c_str(),
						 pChange ? pChange->m_OldLevel.c_str() : nullptr, pChange ? pChange->m_Landmark.c_str() : nullptr,
						 bLoadGame, false);
	m_pLevelChange = nullptr;
	if (bLoadGame)
		PrecacheLevelEntityModels(*HostLevel().Level());
	entityslot_t *pWorldEdict = EngineServer().EdictOfIndex(0);
	// Stays null when edict 0 holds no entity, which is how LoadGame finds out that a save brought
	// back no world.
	HostLevel().SetWorldEntity(pWorldEdict ? pWorldEdict->GetUnknown() : nullptr);
	m_pServer->ServerActivate(pWorldEdict, m_Globals.m_nMaxEntities, m_Globals.m_nMaxClients);
	m_FakeClients.EnterLevel(bLoadGame);
	m_RelayServer.EnterLevel();
	m_bLevelRunning = true;
	// A new level runs its first frame at once; a loaded one goes on where it was saved.
	if (!bLoadGame || pChange)
		RunFrame();
	if (m_ClientHooks.m_OnLevelStarted)
		m_ClientHooks.m_OnLevelStarted(m_LevelName, m_Globals);
}

// The pointer is kept by m_FakeClients, but m_pServer decides whether it is given out. StopServer
// clears m_pServer before it resets the fake clients, so callers get null from that moment on.
IServerGameClients *CServerHost::ServerClients() const
{
	return m_pServer ? m_FakeClients.Server() : nullptr;
}

IServerGameEnts *CServerHost::ServerEnts() const
{
	return m_pServer ? m_FakeClients.Ents() : nullptr;
}

ClassTableRegistration *CServerHost::ServerClasses() const
{
	return m_pServer ? m_pServer->GetAllServerClasses() : nullptr;
}

// Collects the server's data, then the client's, and writes the file last, so a failure to encode
// either leaves an existing save of that name untouched. The name becomes the one "reload" loads
// once the file has been written.
bool CServerHost::SaveGame(const std::string &name)
{
	if (!m_pServer || !m_bLevelRunning)
	{
		Warning("save: no level is running\n");
		return false;
	}
	if (!CheckSaveName("save", name))
		return false;
	// The file keeps the level's name in a field of its own size: a longer
	// name would load another level, or none.
	if (m_LevelName.size() >= SAVEFILE_LEVEL_NAME_BYTES)
	{
		Warning("save: the level name \"%s\" is longer than a save holds (%d characters); save/%s.sav was not "
				"written\n",
				m_LevelName.c_str(), SAVEFILE_LEVEL_NAME_BYTES - 1, name.c_str());
		return false;
	}
	// The record is this method's to free. Both outcomes of the encoding pass through FreeSaveData
	// below, so a new early return in between would have to free it as well.
	SaveGameBuffer_t *pData = m_pServer->SaveInit(0);
	if (!pData)
	{
		Warning("save: the server made no save data\n");
		return false;
	}
	m_pServer->PreSave(pData);
	m_pServer->Save(pData);
	CSaveGameFile file;
	// The buffer holds three blocks in a row: entities from 0, then headers, then global states.
	// If 5000 bytes are used after Save and 5600 after the headers, the headers start at 5000 and
	// the globals at 5600. LoadSavedState needs both offsets, because it reads the blocks in
	// another order.
	file.m_nHeaderStart = pData->m_nUsedBytes;
	m_pServer->WriteSaveHeaders(pData);
	file.m_nGlobalsStart = pData->m_nUsedBytes;
	m_pServer->SaveGlobalState(pData);
	// One test after the last block covers the three writes. The flag is copied out because the
	// record is gone by the time the warning is printed.
	const bool bWritten = !pData->m_bWriteFailed;
	if (bWritten)
	{
		file.m_LevelName = m_LevelName;
		file.m_nTickCount = m_Globals.m_nTickCount;
		file.m_flCurTime = m_Globals.m_flCurTime;
		// The data is copied into the file object before the record is freed, so nothing in the
		// object depends on the server's buffer afterwards.
		CopySaveData(*pData, file);
	}
	FreeSaveData(pData);
	if (!bWritten)
	{
		Warning("save: the level's data could not be encoded; save/%s.sav was not written\n", name.c_str());
		return false;
	}
	if (m_ClientHooks.m_SaveClientState)
	{
		const ClientSaveResult client = m_ClientHooks.m_SaveClientState(file.m_Client);
		if (client == ClientSaveResult::NOT_ENCODED)
		{
			Warning("save: the client's data could not be encoded; save/%s.sav was not written\n", name.c_str());
			return false;
		}
		// A client that had nothing to write is no error: the save is still made, marked as having
		// no client section, and LoadGame then skips the client's restore.
		file.m_bHasClientSection = client == ClientSaveResult::WRITTEN;
	}
	const std::vector<uint8_t> bytes = SerializeSaveGameFile(file);
	m_pFileSystem->CreateDirHierarchy(SAVE_DIRECTORY, FILESYSTEM_WRITE_PATH_ID);
	const std::string path = SavePath(name);
	if (!WriteGameFileWhole(*m_pFileSystem, path, bytes))
	{
		Warning("save: cannot write %s\n", path.c_str());
		return false;
	}
	Msg("Saved %s (%zu bytes)\n", path.c_str(), bytes.size());
	if (m_ClientHooks.m_WriteSavePicture)
		m_ClientHooks.m_WriteSavePicture(SavePicturePath(name));
	m_ReloadSave = name;
	return true;
}

// Works in two halves. Up to EndLevel it reads and checks, and a failure there leaves the running
// level alone; after EndLevel the old level is gone, and a failure leaves no level running.
bool CServerHost::LoadGame(const std::string &name)
{
	if (!m_pServer)
	{
		Warning("load: the server is not running\n");
		return false;
	}
	if (!CheckSaveName("load", name) || !HostLevel().AllowsReplacement("load"))
		return false;
	const std::string path = SavePath(name);
	std::string bytes, reason;
	auto pFile = std::make_unique<CSaveGameFile>();
	// Everything the host can check comes before the running level ends.
	if (!ReadGameFile(m_pFileSystem, path, bytes, reason) ||
		!ParseSaveGameFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), *pFile, reason) ||
		!CheckSaveClock(*pFile, m_Globals.m_flIntervalPerTick, reason) || !SaveRestoresWorld(*pFile, reason))
	{
		Warning("load: %s: %s\n", path.c_str(), reason.c_str());
		return false;
	}
	std::unique_ptr<CLevel> pLevel = HostLevel().Read(pFile->m_LevelName);
	if (!pLevel)
		return false;
	if (!pFile->m_ClientSectionProblem.empty())
		Warning("load: %s: %s; the client restores nothing\n", path.c_str(), pFile->m_ClientSectionProblem.c_str());
	const CLevelStartScope start;
	EndLevel();
	StartGame();
	HostLevel().SetLevel(std::move(pLevel));
	// Has to come before BeginLevel, because LoadSavedState finds the file through this member.
	// After the move pFile is null, so the rest of the method reads m_pLoadingSave.
	m_pLoadingSave = std::move(pFile);
	// The clock resumes at the saved tick without running a frame: a game saved at tick 900 stands
	// at 900 here, and the next RunTick makes it 901.
	BeginLevel(m_pLoadingSave->m_LevelName, m_pLoadingSave->m_nTickCount, true);
	// The table promised a world the server did not restore: no level runs without one.
	if (!HostLevel().WorldEntity())
	{
		m_pLoadingSave.reset();
		Warning("load: %s restored no world; level %s ends\n", path.c_str(), m_LevelName.c_str());
		EndLevel();
		return false;
	}
	// The client's state comes back after the server's, in the running level.
	if (m_pLoadingSave->m_bHasClientSection && m_ClientHooks.m_RestoreClientState)
		m_ClientHooks.m_RestoreClientState(m_pLoadingSave->m_Client);
	m_pLoadingSave.reset();
	if (m_ClientHooks.m_OnGameLoaded)
		m_ClientHooks.m_OnGameLoaded(m_Globals);
	Msg("Loaded %s (level %s, tick %d)\n", path.c_str(), m_LevelName.c_str(), m_Globals.m_nTickCount);
	m_ReloadSave = name;
	return true;
}

// The replacement test comes first because both ways out replace the level. A save that no longer
// loads falls through to a fresh start if its level is still running, which goes through the
// console's "map" command.
void CServerHost::ReloadGame(CHostConsole &console)
{
	if (!HostLevel().AllowsReplacement("reload"))
		return;
	if (!m_ReloadSave.empty() && LoadGame(m_ReloadSave))
		return;
	if (!m_bLevelRunning)
	{
		Warning("reload: no game was saved or loaded, and no level is running\n");
		return;
	}
	Msg("reload: level %s starts again\n", m_LevelName.c_str());
	console.ExecuteCommand("map " + m_LevelName);
}

// Called back by the engine while BeginLevel is inside LevelInit. Without a save being loaded it
// returns false and touches nothing. Otherwise it has the server make an empty record, fills it
// from the file and plays the three blocks back.
bool CServerHost::LoadSavedState(bool bCreatePlayers)
{
	if (!m_pLoadingSave)
		return false;
	const CSaveGameFile &file = *m_pLoadingSave;
	SaveGameBuffer_t *pData = m_pServer->SaveInit(0);
	if (!FillSaveData(file, pData))
	{
		Warning("load: the server's save data cannot hold the file\n");
		// The record may be missing altogether when SaveInit made none, and FreeSaveData reads
		// through its argument, hence the test.
		if (pData)
			FreeSaveData(pData);
		return false;
	}
	// A load names the level it restores, as a level change does, and the level
	// itself is its landmark: every position was saved in this level and reads
	// back unmoved (no offset), so players stay where they were saved instead
	// of being sent to a spawn point as a restore without a landmark would.
	if (SaveGameLevelInfo_t *pInfo = pData->m_pLevelInfo)
	{
		Q_strncpy(pInfo->szCurrentMapName, file.m_LevelName.c_str(), sizeof(pInfo->szCurrentMapName));
		Q_strncpy(pInfo->szLandmarkName, file.m_LevelName.c_str(), sizeof(pInfo->szLandmarkName));
		pInfo->fUseLandmark = 0;
		pInfo->vecLandmarkOffset = Vector(0.0f, 0.0f, 0.0f);
	}
	// The global states first: restoring an entity consults them.
	pData->m_nUsedBytes = file.m_nGlobalsStart;
	// The byte count and the read pointer describe the same position and have to move together.
	// Each block is reached by setting both: globals first, then headers, then back to 0 for the
	// entities that the headers describe.
	pData->m_pCurrentData = pData->m_pBaseData + file.m_nGlobalsStart;
	m_pServer->RestoreGlobalState(pData);
	pData->m_nUsedBytes = file.m_nHeaderStart;
	pData->m_pCurrentData = pData->m_pBaseData + file.m_nHeaderStart;
	m_pServer->ReadRestoreHeaders(pData);
	pData->m_nUsedBytes = 0;
	pData->m_pCurrentData = pData->m_pBaseData;
	m_pServer->Restore(pData, bCreatePlayers);
	FreeSaveData(pData);
	return true;
}

// Expects a record, not null. The globals' pointer is cleared if it names this record, so that the
// server does not find freed memory there. The token table goes before the record, because its
// address is stored in it.
void CServerHost::FreeSaveData(SaveGameBuffer_t *pData)
{
	if (m_Globals.m_pSaveData == static_cast<void *>(pData))
		m_Globals.m_pSaveData = nullptr;
	EngineServer().SaveFreeMemory(pData->m_pTokens);
	EngineServer().SaveFreeMemory(pData);
}

// The order within a tick is fixed: clock, server frame, forced view angles, client hook,
// PostClient, then the server's own commands and level change. These come last because they may
// save or replace the level, which should not happen halfway through a tick.
void CServerHost::RunTick()
{
	if (!m_bLevelRunning)
		return;
	++m_Globals.m_nTickCount;
	m_Globals.m_flCurTime = static_cast<float>(m_Globals.m_nTickCount * static_cast<double>(m_Globals.m_flIntervalPerTick));
	RunFrame();
	// The tick's snapshots tell the clients of the turns the server forced.
	DeliverForcedViewAngles(ServerClients());
	if (m_ClientHooks.m_OnTickRun)
		m_ClientHooks.m_OnTickRun(m_Globals);
	// The tick's snapshots are out: one-update effects end.
	if (IServerGameClients *pClients = ServerClients())
		pClients->PostClient();
	// What the server asked for during the tick: its commands ("autosave"), and
	// a level change, made at the end of the tick as "changelevel" makes it.
	EngineServer().ExecuteServerTextWhenIdle();
	RunPendingLevelChange();
}

void CServerHost::RunPendingLevelChange()
{
	// Map and landmark are copied before the request is cleared, so they stay valid. Clearing
	// before the change keeps a failed one from being tried again on the next tick and leaves room
	// for a request made by the new level.
	const std::string map = EngineServer().PendingLevel();
	const std::string landmark = EngineServer().PendingLandmark();
	if (map.empty() || !m_bLevelRunning)
		return;
	EngineServer().ClearPendingLevel();
	ChangeLevel(map, landmark);
}

// Leaves the tick count alone: RunTick raises it beforehand, and BeginLevel calls this for the
// first frame at the tick it has just set. That first frame counts in m_nTicksRun as well.
void CServerHost::RunFrame()
{
	// The overlays the last frame drew have been shown: their time counts down
	// and one-frame overlays make way for this frame's.
	DebugOverlay().EndFrame(m_Globals.m_flIntervalPerTick);
	m_Globals.m_flFrameTime = m_Globals.m_flIntervalPerTick;
	m_Globals.m_flRealTime = static_cast<float>(Plat_FloatTime());
	++m_Globals.m_nFrameCount;
	// The measured time covers the server's two calls below, not the client hooks or the commands
	// that RunTick handles afterwards.
	const double flStart = Plat_FloatTime();
	m_pServer->GameFrame(true);
	m_pServer->PreClientUpdate(true);
	m_flFrameSeconds += Plat_FloatTime() - flStart;
	++m_nTicksRun;
	EngineServer().QueueHeldServerText();
}

// Undoes the start from the inside out: level, game, library. The relay lets go of its interfaces
// before DLLShutdown, the other holders after it. Calling this without a server is harmless, as
// EndLevel does nothing when no level runs.
void CServerHost::StopServer()
{
	EndLevel();
	if (!m_pServer)
		return;
	EndGame();
	m_RelayServer.SetServer(nullptr, nullptr);
	m_pServer->DLLShutdown();
	m_pServer = nullptr;
	StaticPropMgrServer().SetPhysicsFactory(nullptr);
	EngineServer().SetServerEnts(nullptr);
	m_FakeClients.SetServer(nullptr, nullptr);
	m_InputPlayer.SetServer(nullptr);
}

// The client is told first, while the level's entities and string tables still exist. The game is
// left running, so that a level change can go on in it; StopServer and StartGame end it
// separately. m_LevelName also stays, and LoadGame still prints it after a failed restore.
void CServerHost::EndLevel()
{
	if (!m_bLevelRunning)
		return;
	if (m_ClientHooks.m_OnLevelEnding)
		m_ClientHooks.m_OnLevelEnding();
	m_pServer->LevelShutdown();
	ServerModelInfo().ClearImages();
	NetworkStringTables().RemoveAllTables();
	// What the engine kept for the level (static decals, area portals, decal and
	// generic precaches, light styles) would otherwise pile up level after level.
	EngineServer().ClearLevel();
	HostLevel().SetWorldEntity(nullptr);
	m_bLevelRunning = false;
}

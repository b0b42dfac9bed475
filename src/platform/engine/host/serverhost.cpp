#include "engine/host/serverhost.h"

#include "engine/console/hostconsole.h"
#include "engine/level/hostlevel.h"
#include "engine/network/networkcommands.h"
#include "engine/physics/physicsfactory.h"
#include "engine/services/debugoverlay.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginerandom.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/gameeventmanager.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/iservergameents.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"

#include <ctime>

namespace
{
// Single player: one client slot.
constexpr int MAX_CLIENTS = 1;

// The path ids the game uses, all rooted at the game directory.
constexpr const char *GAME_PATH_IDS[] = {"GAME", "MOD", "LOGDIR", FILESYSTEM_WRITE_PATH_ID};

// A level's clock starts at this tick, so that a think an entity schedules for
// "now" while it spawns is due in the first frame (tick 0 means not scheduled).
constexpr int LEVEL_FIRST_TICK = 1;
} // namespace

CServerHost::CServerHost() : m_FileSystemModule("filesystem_stdio.so")
{
}

CServerHost::~CServerHost()
{
	// The services must not reach the console or the file system once they are gone.
	EngineServer().SetConsole(nullptr);
	EngineServer().SetFileSystem(nullptr);
	GameEventManager().SetFileSystem(nullptr);
	HostCvarService().SetFileSystem(nullptr);
	HostLevel().SetFileSystem(nullptr);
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
	if (!m_pFileSystem || !m_pFileSystem->SetGameDirectory(gameDir.c_str()))
	{
		Warning("vantira: %s offers no file system for \"%s\"\n", m_FileSystemModule.Path().c_str(), gameDir.c_str());
		m_pFileSystem = nullptr;
		return false;
	}
	for (const char *pszPathID : GAME_PATH_IDS)
		m_pFileSystem->AddSearchPath("", pszPathID);
	Msg("Loaded %s (%s)\n", m_FileSystemModule.FileName(), m_FileSystemModule.Path().c_str());
	return true;
}

void CServerHost::PrepareServices(CHostConsole &console)
{
	CEngineServer &engine = EngineServer();
	engine.SetConsole(&console);
	engine.SetFileSystem(m_pFileSystem);
	console.SetFileSystem(m_pFileSystem);
	engine.SetMaxClients(MAX_CLIENTS);
	GameEventManager().SetFileSystem(m_pFileSystem);
	HostLevel().SetFileSystem(m_pFileSystem);
	EngineRandom().SetSeed(static_cast<int>(time(nullptr)));

	m_Globals.m_nMaxClients = MAX_CLIENTS;
	m_Globals.m_nMaxEntities = MAX_EDICTS;

	console.RegisterCommand("sound_log", "Prints the sounds the server started and stopped.",
							[](const CCommandArgs &) { EngineSoundServer().PrintLog(); });
	console.RegisterCommand("overlay_list", "Prints the server's debug overlays.",
							[](const CCommandArgs &) { DebugOverlay().Print(); });
	RegisterNetworkCommands(console, [this] { return m_pServer ? m_pServer->GetAllServerClasses() : nullptr; });
}

bool CServerHost::StartServer(const CGameModule &server)
{
	IServerGameDLL *pServer = static_cast<IServerGameDLL *>(server.GetInterface(INTERFACEVERSION_SERVERGAMEDLL));
	if (!pServer)
	{
		Warning("Server not started: %s has no %s\n", server.FileName(), INTERFACEVERSION_SERVERGAMEDLL);
		return false;
	}
	m_Globals.m_flIntervalPerTick = pServer->GetTickInterval();
	if (!pServer->DLLInit(GetOwnFactory(), PhysicsFactory(), m_FileSystemModule.Factory(), &m_Globals))
	{
		Warning("Server not started: its start-up failed\n");
		return false;
	}
	m_pServer = pServer;
	EngineServer().SetServerEnts(static_cast<IServerGameEnts *>(server.GetInterface(INTERFACEVERSION_SERVERGAMEENTS)));
	Msg("Server started\n");
	return true;
}

bool CServerHost::StartLevel(const std::string &name)
{
	if (!m_pServer)
	{
		Warning("map: the server is not running\n");
		return false;
	}
	m_LevelName = name;
	m_Globals.m_pszMapName = m_LevelName.c_str();
	m_Globals.m_nTickCount = LEVEL_FIRST_TICK;
	m_Globals.m_flCurTime = static_cast<float>(LEVEL_FIRST_TICK * static_cast<double>(m_Globals.m_flIntervalPerTick));
	m_pServer->LevelInit(m_LevelName.c_str(), HostLevel().Level()->EntityText().c_str(), nullptr, nullptr, false,
						 false);
	edict_t *pWorldEdict = EngineServer().EdictOfIndex(0);
	HostLevel().SetWorldEntity(pWorldEdict ? pWorldEdict->GetUnknown() : nullptr);
	m_pServer->ServerActivate(pWorldEdict, m_Globals.m_nMaxEntities, m_Globals.m_nMaxClients);
	m_bLevelRunning = true;
	RunFrame();
	Msg("Level %s started\n", m_LevelName.c_str());
	return true;
}

void CServerHost::RunTick()
{
	if (!m_bLevelRunning)
		return;
	++m_Globals.m_nTickCount;
	m_Globals.m_flCurTime = static_cast<float>(m_Globals.m_nTickCount * static_cast<double>(m_Globals.m_flIntervalPerTick));
	RunFrame();
}

void CServerHost::RunFrame()
{
	// The overlays the last frame drew have been shown: their time counts down
	// and one-frame overlays make way for this frame's.
	DebugOverlay().EndFrame(m_Globals.m_flIntervalPerTick);
	m_Globals.m_flFrameTime = m_Globals.m_flIntervalPerTick;
	m_Globals.m_flRealTime = static_cast<float>(Plat_FloatTime());
	++m_Globals.m_nFrameCount;
	m_pServer->GameFrame(true);
}

void CServerHost::StopServer()
{
	EndLevel();
	if (!m_pServer)
		return;
	m_pServer->DLLShutdown();
	m_pServer = nullptr;
	EngineServer().SetServerEnts(nullptr);
}

void CServerHost::EndLevel()
{
	if (!m_bLevelRunning)
		return;
	m_pServer->LevelShutdown();
	HostLevel().SetWorldEntity(nullptr);
	m_bLevelRunning = false;
}

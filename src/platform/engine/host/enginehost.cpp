/*
 * Runs the whole host from start to exit code. Run finds the directories, registers the level
 * commands, seeds the random streams, loads the libraries, starts server and client, and then
 * feeds the console from the start-up script, the command line, a script file or typed lines. The
 * server host drives the levels and ticks, and the hooks set in StartClient carry its events over
 * to the client host. Shutdown goes through StopGame, which depends on the order of its four
 * calls. Failures during loading end Run with 1, while a server that does not start leaves the
 * console usable.
 */
#include "engine/host/enginehost.h"

#include "engine/host/clientframe.h"
#include "engine/host/gamefiles.h"
#include "engine/host/randomseed.h"
#include "engine/host/runsummary.h"
#include "engine/level/levelcommands.h"
#include "engine/net/hostsnapshot.h"
#include "engine/net/snapshotchannel.h"
#include "engine/services/engineserver.h"
#include "interfaces/ientityclasscatalog.h"

#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "qstdlib/commandline.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char *DEFAULT_GAME_DIR = "game";
constexpr const char *STARTUP_SCRIPT = "autoexec.cfg";
// The host's tick, the length -seconds counts in.
constexpr float TICK_INTERVAL = 0.015f;

// Interfaces the engine asks each library for.
constexpr const char *SERVER_INTERFACES[] = {
	"ServerGameDLL003", "ServerGameEnts001", "ServerGameClients003", "PlayerInfoManager001",
	"PlayerInfoManager002", "BotManager001", "PluginHelpersCheck001", "GameMovement001",
	"IEffects001", "QDTVDirector001",
};
constexpr const char *CLIENT_INTERFACES[] = {
	"QClient011", "QClientEntityList003", "ClientLeafSystem001", "GameClientExports001",
	"QClientPrediction001", "QCENTERPRINT002", "GameMovement001", "IEffects001",
};

// stat follows symbolic links, so a link to a directory is accepted too.
bool IsDirectory(const std::string &path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Takes the length from the array's type, so the interface counts follow the lists above when
// names are added or removed.
template <typename T, size_t N> constexpr int CountOf(const T (&)[N])
{
	return static_cast<int>(N);
}
} // namespace

// The modules are only given their file names here; LoadGameModules loads them once Run has found
// the executable's directory.
CEngineHost::CEngineHost() : m_Console(HostCvarService()), m_Server("server.so"), m_Client("client.so")
{
}

CEngineHost::~CEngineHost()
{
	// Snapshot traffic: its check's result.
	ReportSnapshotVerification();
	// The libraries end while they are still loaded: the client first (its
	// entities released), then the server, which frees its entities.
	StopGame();
	// The console must not keep entries of libraries about to be unloaded.
	m_Console.Service().UnlinkFlagged(FCVAR_SERVER_LIBRARY | FCVAR_CLIENT_LIBRARY);
}

int CEngineHost::Run()
{
	m_BinDir = Plat_GetExecutableDir();
	if (!FindGameDir())
		return 1;
	// The hooks are registered before any library is loaded, so they must look up the physics
	// factory and the class catalog when they are called, not now.
	LevelCommandHooks hooks;
	hooks.m_OnBrokenCheck = [this] { SetExitCode(1); };
	hooks.m_OnLevelEnding = [this] { m_ServerHost.EndLevel(); };
	hooks.m_OnLevelRunning = [this](const std::string &name) { m_ServerHost.StartLevel(name); };
	hooks.m_PhysicsFactory = [this] { return m_ServerHost.PhysicsFactory(); };
	hooks.m_ClassCatalog = [this] {
		return static_cast<const IEntityClassCatalog *>(m_Server.GetInterface(IFACE_NAME_ENTITY_CLASS_CATALOG));
	};
	RegisterLevelCommands(m_Console, hooks);

	// One seed for every random stream, before the libraries load and draw.
	const uint32_t seed = RunSeedOfCommandLine();
	SeedRandomStreams(seed);
	Msg("Random seed: %u\n", seed);

	// The order matters and the first failure stops the chain: the script and summary readers
	// further on use the file system loaded here.
	if (!LoadGameModules() || !m_ServerHost.LoadFileSystem(m_BinDir, m_GameDir) || !m_ServerHost.LoadPhysics(m_BinDir))
		return 1;
	m_ServerHost.PrepareServices(m_Console);
	if (m_ServerHost.StartServer(m_Server))
		StartClient();
	else
		Warning("Client not started: the server is not running\n");

	// "+" commands written after -ticks or -seconds run once the ticks have
	// run, but the ticks wait for a running level: until one runs, those
	// commands run first, in order, up to the one that starts it.
	const int ticksIndex = CommandLine()->FindParm("-ticks");
	// An index of 0 means the option is absent, which is why both indexes can be tested as
	// conditions.
	const int secondsIndex = CommandLine()->FindParm("-seconds");
	if (ticksIndex && secondsIndex)
	{
		Warning("vantira: give -ticks or -seconds, not both\n");
		return 1;
	}
	const int timedIndex = ticksIndex ? ticksIndex : secondsIndex;
	const std::vector<std::string> plusCommands = CommandLine()->GetPlusCommands(1);
	// For "+map a -ticks 100 +status" this is 1, so the map command runs before the ticks and
	// status after them. For "-ticks 100 +map a +status" it is 0, and the loop further down runs
	// the map command early because no level is running yet.
	const size_t nBeforeTimed = timedIndex ? CommandLine()->GetPlusCommands(1, timedIndex).size() : plusCommands.size();
	m_Console.AddText(std::string("exec ") + STARTUP_SCRIPT);
	for (size_t i = 0; i < nBeforeTimed; ++i)
		m_Console.AddText(plusCommands[i]);
	m_Console.Execute();

	// The script runs ahead of a timed run, so it can start the level that the ticks need.
	const char *pszExecScript = CommandLine()->ParmValue("-exec");
	if (pszExecScript && !m_Console.IsQuitRequested() && !RunExecScript(pszExecScript))
		return 1;

	// A timed run runs the level for that long and ends the host: for tests and scripts.
	if (timedIndex)
	{
		size_t iNext = nBeforeTimed;
		// Executes after each single command, because the level check has to see the effect of one
		// command before the next is taken.
		while (!m_ServerHost.IsLevelRunning() && iNext < plusCommands.size() && !m_Console.IsQuitRequested())
		{
			m_Console.AddText(plusCommands[iNext++]);
			m_Console.Execute();
		}
		// A quit requested so far skips the ticks, the remaining commands and the summary.
		if (m_Console.IsQuitRequested())
			return m_nExitCode;
		// An option without a value arrives as an empty string, which both functions reject with
		// their warning.
		const bool bRan = ticksIndex ? RunTicks(CommandLine()->ParmValue("-ticks", ""))
									 : RunSeconds(CommandLine()->ParmValue("-seconds", ""));
		if (!bRan)
			return 1;
		for (; iNext < plusCommands.size(); ++iNext)
			m_Console.AddText(plusCommands[iNext]);
		m_Console.Execute();
		FinishTimedRun();
		return m_nExitCode;
	}

	if (CommandLine()->FindParm("-console") && !m_Console.IsQuitRequested())
		RunTypedCommands();
	return m_nExitCode;
}

bool CEngineHost::FindGameDir()
{
	const char *pszGame = CommandLine()->ParmValue("-game", DEFAULT_GAME_DIR);
	if (!IsDirectory(pszGame))
	{
		Warning("vantira: game directory \"%s\" not found\n", pszGame);
		return false;
	}
	char resolved[PATH_MAX];
	// realpath needs a buffer of PATH_MAX bytes. If it fails, the path is kept as it was given.
	m_GameDir = realpath(pszGame, resolved) ? resolved : pszGame;
	Msg("Game directory: %s\n", m_GameDir.c_str());
	return true;
}

bool CEngineHost::LoadGameModules()
{
	// The server library is loaded first, and the first failure ends the loop, so interfaces are
	// reported only when both libraries are in.
	for (CGameModule *pModule : {&m_Server, &m_Client})
	{
		if (!pModule->Load(m_BinDir))
		{
			Warning("vantira: cannot load %s: %s\n", pModule->Path().c_str(), pModule->LoadError().c_str());
			return false;
		}
	}
	ReportModule(m_Server, SERVER_INTERFACES, CountOf(SERVER_INTERFACES));
	ReportModule(m_Client, CLIENT_INTERFACES, CountOf(CLIENT_INTERFACES));
	return true;
}

void CEngineHost::ReportModule(const CGameModule &module, const char *const *ppszInterfaces, int count) const
{
	Msg("Loaded %s (%s)\n", module.FileName(), module.Path().c_str());
	int found = 0;
	for (int i = 0; i < count; ++i)
	{
		bool present = module.GetInterface(ppszInterfaces[i]) != nullptr;
		found += present ? 1 : 0;
		// An interface the host cannot run without stops the start with a message
		// of its own; any other one a library lacks is a part of the game that is
		// not built yet, not a fault of the run.
		Msg("  %-24s %s\n", ppszInterfaces[i], present ? "found" : "not offered (the host runs without it)");
	}
	Msg("  %d of %d interfaces found\n", found, count);
}

bool CEngineHost::RunExecScript(const std::string &path)
{
	std::string text;
	std::string reason;
	if (!ReadGameFile(FileSystem(), path, text, reason))
	{
		Warning("vantira: cannot read script \"%s\": %s\n", path.c_str(), reason.c_str());
		return false;
	}
	m_Console.AddText(text);
	m_Console.Execute();
	return true;
}

bool CEngineHost::RunTicks(const char *pszCount)
{
	char *pszEnd = nullptr;
	long count = strtol(pszCount, &pszEnd, 10);
	// Rejects an empty value, trailing text such as "100x" and negative counts. The upper limit is
	// there because RunTimed stores the count as an int. Zero is accepted and runs no ticks.
	if (pszEnd == pszCount || *pszEnd != '\0' || count < 0 || count > INT_MAX)
	{
		Warning("vantira: -ticks needs a number of ticks, not \"%s\"\n", pszCount);
		return false;
	}
	return RunTimed("-ticks", count);
}

bool CEngineHost::RunSeconds(const char *pszSeconds)
{
	char *pszEnd = nullptr;
	const double flSeconds = strtod(pszSeconds, &pszEnd);
	// Adding 0.5 before the cast cuts off the fraction rounds to the nearest tick: 1 second gives
	// about 66.67 + 0.5 = 67.17, hence 67 ticks. The range check that follows must come before
	// that cast, since converting an out-of-range double to an integer is undefined.
	const double flTicks = flSeconds / static_cast<double>(TICK_INTERVAL) + 0.5;
	if (pszEnd == pszSeconds || *pszEnd != '\0' || !std::isfinite(flSeconds) || flSeconds < 0.0 || flTicks > INT_MAX)
	{
		Warning("vantira: -seconds needs a number of seconds, not \"%s\"\n", pszSeconds);
		return false;
	}
	return RunTimed("-seconds", static_cast<long>(flTicks));
}

bool CEngineHost::RunTimed(const char *pszOption, long count)
{
	if (!m_ServerHost.IsLevelRunning())
	{
		Warning("vantira: %s needs a running level (map NAME)\n", pszOption);
		return false;
	}
	// The clock covers just the tick loop, so start-up and level loading do not count towards the
	// timed seconds.
	const double flStart = Plat_FloatTime();
	for (long i = 0; i < count; ++i)
		m_ServerHost.RunTick();
	m_flTimedSeconds = Plat_FloatTime() - flStart;
	m_nTimedTicks = static_cast<int>(count);
	Msg("Ran %ld ticks\n", count);
	return true;
}

void CEngineHost::FinishTimedRun()
{
	// These figures are read while the server is still up. The fired inputs are read after
	// StopGame instead, because the server writes its statistics as it stops.
	RunSummary summary;
	summary.m_nEntities = EngineServer().EdictsInUse();
	summary.m_nTicks = m_ServerHost.TicksRun();
	summary.m_flFrameSeconds = m_ServerHost.FrameSeconds();
	summary.m_flTimedSeconds = m_flTimedSeconds;
	summary.m_nTimedTicks = m_nTimedTicks;
	StopGame();
	summary.m_nInputsFired = ReadInputsFired(FileSystem());
	PrintRunSummary(summary);
}

void CEngineHost::StartClient()
{
	// The client uses the server host's file system, client limit and physics factory, so this has
	// to follow the server's start.
	m_ClientHost.PrepareServices(m_Console, m_ServerHost.FileSystemFactory(), m_ServerHost.MaxClients());
	if (!m_ClientHost.StartClient(m_Client, m_ServerHost.PhysicsFactory()))
		return;
	// Reached only when the client started; otherwise no hooks are set and the server runs without
	// a client.
	m_ClientHost.SetServer(m_ServerHost.ServerClients(), m_ServerHost.ServerEnts(), m_ServerHost.ServerClasses());
	CServerHost::ClientHooks hooks;
	// The hooks capture this host by pointer, so they must not be called after it is gone;
	// StopGame replaces them with empty ones.
	hooks.m_OnLevelStarted = [this](const std::string &name, const CServerFrameState &globals) {
		m_ClientHost.EnterLevel(name, globals);
	};
	hooks.m_OnLevelEnding = [this] { m_ClientHost.LeaveLevel(); };
	hooks.m_OnTickRun = [this](const CServerFrameState &globals) { m_ClientHost.AfterServerTick(globals); };
	hooks.m_HoldClientCommands = [this](bool bHold) { m_ClientHost.Frame().UserCmds().HoldBack(bHold); };
	hooks.m_ClientInput = [this](const InputStep &step) { m_ClientHost.Frame().QueueInput(step); };
	hooks.m_ClientFrames = [this] { return m_ClientHost.Frame().FramesRun(); };
	hooks.m_SaveClientState = [this](CSaveGameSection &section) { return m_ClientHost.SaveState(section); };
	hooks.m_RestoreClientState = [this](const CSaveGameSection &section) { m_ClientHost.RestoreState(section); };
	hooks.m_OnGameLoaded = [this](const CServerFrameState &globals) { m_ClientHost.ShowLoadedGame(globals); };
	hooks.m_WriteSavePicture = [this](const std::string &fileName) { m_ClientHost.WriteSavePicture(fileName); };
	m_ServerHost.SetClientHooks(std::move(hooks));
}

// A timed run comes through here twice, from FinishTimedRun and again from the destructor, so each
// step has to tolerate being repeated.
void CEngineHost::StopGame()
{
	// The level's entities may still speak to the client (stopping a sound, say)
	// while they are removed, so the level ends before the client goes.
	m_ServerHost.EndLevel();
	m_ClientHost.StopClient();
	// Cleared only now, because the end of the level above is one of the events the hooks pass to
	// the client.
	m_ServerHost.SetClientHooks({});
	m_ServerHost.StopServer();
}

void CEngineHost::RunTypedCommands()
{
	// The prompt is shown only on a terminal, which keeps it out of the output when commands are
	// piped in. End of input finishes the loop just as a quit does.
	bool interactive = isatty(STDIN_FILENO);
	std::string line;
	while (!m_Console.IsQuitRequested())
	{
		if (interactive)
		{
			std::cout << "] " << std::flush;
		}
		if (!std::getline(std::cin, line))
			break;
		m_Console.AddText(line);
		m_Console.Execute();
	}
}

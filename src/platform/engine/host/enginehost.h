// CEngineHost: the headless stand-in for the engine. It finds the game
// directory, loads the game libraries and the file system from its own
// directory, reports the interfaces they offer, starts the server library and
// runs the console: the game's start-up script, the command line's "+" commands,
// an -exec script and, with -console, typed lines.
#pragma once

#include "engine/console/hostconsole.h"
#include "engine/host/clienthost.h"
#include "engine/host/gamemodule.h"
#include "engine/host/serverhost.h"

#include <string>

class CEngineHost
{
public:
	CEngineHost();
	~CEngineHost();
	CEngineHost(const CEngineHost &) = delete;
	CEngineHost &operator=(const CEngineHost &) = delete;

	// Runs the host for a command line already given to CommandLine(); the result
	// is the process exit code.
	int Run();

	CHostConsole &Console() { return m_Console; }
	const std::string &GameDir() const { return m_GameDir; }
	// The file system module rooted at the game directory; null until it is loaded.
	IQFileSystem *FileSystem() const { return m_ServerHost.FileSystem(); }
	// The exit code Run gives when it reaches its end; commands that find a fault set it.
	void SetExitCode(int exitCode) { m_nExitCode = exitCode; }

private:
	bool FindGameDir();
	bool LoadGameModules();
	void ReportModule(const CGameModule &module, const char *const *ppszInterfaces, int count) const;
	bool RunExecScript(const std::string &path);
	// Runs the level for the number of ticks -ticks gives; false, with one line,
	// for a count that is not a number of ticks or without a running level.
	bool RunTicks(const char *pszCount);
	// The same for -seconds: that many seconds of 0.015 s ticks, rounded.
	bool RunSeconds(const char *pszSeconds);
	bool RunTimed(const char *pszOption, long count);
	// Stops the server, so that it writes its statistics, and prints the run's summary.
	void FinishTimedRun();
	// Starts the client library after the server and links it to the server's levels and ticks.
	void StartClient();
	// Ends the client library, then the server.
	void StopGame();
	void RunTypedCommands();

	std::string m_BinDir;
	std::string m_GameDir;
	CHostConsole m_Console;
	// Declared before the game libraries so that the file system it loads
	// outlives them.
	CServerHost m_ServerHost;
	CGameModule m_Server;
	CGameModule m_Client;
	// Declared after the game libraries so that it ends the client before they unload.
	CClientHost m_ClientHost;
	int m_nExitCode = 0;
	// The timed run's ticks, whole, and the seconds they took.
	int m_nTimedTicks = 0;
	double m_flTimedSeconds = 0.0;
};

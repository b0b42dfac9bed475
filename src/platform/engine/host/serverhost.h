// CServerHost: the host's side of the game server. It loads the file system
// module and roots it at the game directory, prepares the engine services and the
// server's global-variables block, and starts the server library with the three
// factories: the engine's own, the physics factory and the file system's.
#pragma once

#include "engine/host/gamemodule.h"
#include "interfaces/globalvars.h"

#include <string>

class CHostConsole;
class IQFileSystem;
class IServerGameDLL;

class CServerHost
{
public:
	CServerHost();
	~CServerHost();
	CServerHost(const CServerHost &) = delete;
	CServerHost &operator=(const CServerHost &) = delete;

	// Loads "filesystem_stdio.so" from the directory and roots it at the game
	// directory; false, with one line, when the module or its service is missing.
	bool LoadFileSystem(const std::string &binDir, const std::string &gameDir);
	IQFileSystem *FileSystem() const { return m_pFileSystem; }
	// Connects the engine services to the console and the file system and adds
	// the host's commands that print the services' records.
	void PrepareServices(CHostConsole &console);
	// Calls the server library's start-up; prints and returns whether it started.
	bool StartServer(const CGameModule &server);
	// Starts the host's running level, named NAME, on the server; false, with one
	// line, when the server is not running.
	bool StartLevel(const std::string &name);
	// Ends the running level on the server, if there is one.
	void EndLevel();
	bool IsLevelRunning() const { return m_bLevelRunning; }
	// Advances the running level's clock by one tick and runs the server's frame.
	void RunTick();

private:
	void RunFrame();

	CGameModule m_FileSystemModule;
	IQFileSystem *m_pFileSystem = nullptr;
	IServerGameDLL *m_pServer = nullptr;
	std::string m_LevelName;
	bool m_bLevelRunning = false;
	CGlobalVars m_Globals;
};

// CServerHost: the host's side of the game server. It loads the file system
// module and roots it at the game directory, loads the physics module, prepares the engine services and the
// server's global-variables block, and starts the server library with the three
// factories: the engine's own, the physics factory and the file system's.
#pragma once

#include "engine/host/fakeclients.h"
#include "engine/host/gamemodule.h"
#include "engine/host/levelchange.h"
#include "engine/host/relayserver.h"
#include "engine/host/savegamefile.h"
#include "engine/input/inputplayer.h"
#include "interfaces/globalvars.h"
#include "interfaces/savegamebuffer.h"

#include <functional>
#include <memory>
#include <string>

class CHostConsole;

// A level's clock starts at this tick, so that a think an entity schedules for
// "now" while it spawns is due in the first frame (tick 0 means not scheduled).
constexpr int LEVEL_FIRST_TICK = 1;
class IQFileSystem;
class ClassTableRegistration;
class IServerGameClients;
class IServerGameEnts;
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
	// The file system module's factory; null until it is loaded.
	InterfaceFactory FileSystemFactory() const { return m_FileSystemModule.Factory(); }
	// Loads "qphysics.so" from the directory and gives the engine's traces its
	// surface table; false, with one line, when the module or a service is missing.
	bool LoadPhysics(const std::string &binDir);
	// The physics module's factory; null until it is loaded.
	InterfaceFactory PhysicsFactory() const { return m_PhysicsModule.Factory(); }
	// Connects the engine services to the console and the file system and adds
	// the host's commands that print the services' records.
	void PrepareServices(CHostConsole &console);
	// Calls the server library's start-up and starts its game; prints and
	// returns whether it started.
	bool StartServer(const CGameModule &server);
	// Starts the host's running level, named NAME, on the server; false, with one
	// line, when the server is not running.
	bool StartLevel(const std::string &name);
	// Ends the running level on the server, if there is one, and has the engine
	// services forget what they kept for it.
	void EndLevel();
	// Ends the running level, the game and the server library, if it runs.
	void StopServer();
	bool IsLevelRunning() const { return m_bLevelRunning; }
	// Advances the running level's clock by one tick and runs the server's frame.
	void RunTick();
	int MaxClients() const { return m_Globals.m_nMaxClients; }
	// The ticks run so far and the seconds the server's frames took.
	int TicksRun() const { return m_nTicksRun; }
	double FrameSeconds() const { return m_flFrameSeconds; }

	// Writes the running level to save/NAME.sav of the game directory; false,
	// with one line, when there is no level, the name is refused, the level's
	// name is longer than the file holds or the server's or the client's data
	// could not be encoded (then no file is written).
	bool SaveGame(const std::string &name);
	// Starts the level named in save/NAME.sav and restores its entities from
	// the file in place of the level text; false, with one line, for a missing
	// or broken file (the running level then stays).
	bool LoadGame(const std::string &name);
	// "reload": loads the game saved or loaded last; without one (or when it
	// no longer loads) starts the running level again from its level file.
	void ReloadGame(CHostConsole &console);

	// The client side's part in levels and ticks: a level has started (the
	// local client is in it), a level is about to end, a tick has run.
	struct ClientHooks
	{
		std::function<void(const std::string &, const CServerFrameState &)> m_OnLevelStarted;
		std::function<void()> m_OnLevelEnding;
		std::function<void(const CServerFrameState &)> m_OnTickRun;
		// Holds the client library's own commands back (an input file speaks
		// for the local client) or lets them go again.
		std::function<void(bool)> m_HoldClientCommands;
		// Input files' lines for the client library, and the client frames run
		// so far (negative while no client library runs).
		std::function<void(const InputStep &)> m_ClientInput;
		std::function<int()> m_ClientFrames;
		// Client save and restore: the client's section of a save, written after
		// the server's data, and restored once the loaded level runs on the client.
		std::function<ClientSaveResult(CSaveGameSection &)> m_SaveClientState;
		std::function<void(const CSaveGameSection &)> m_RestoreClientState;
		// A loaded game is ready: the client shows it before its next tick runs.
		std::function<void(const CServerFrameState &)> m_OnGameLoaded;
		// The picture of a save, stored by the client under the given name once
		// the save file is written.
		std::function<void(const std::string &)> m_WriteSavePicture;
	};
	void SetClientHooks(ClientHooks hooks) { m_ClientHooks = std::move(hooks); }
	// The server's client and entity interfaces and its network classes; null
	// while the server is not running.
	IServerGameClients *ServerClients() const;
	IServerGameEnts *ServerEnts() const;
	ClassTableRegistration *ServerClasses() const;

	// Level changes by landmark (levelchange.cpp): saves the running level,
	// starts maps/MAP.map as the next level of the same game and brings the
	// entities that travel through the "info_landmark" named LANDMARK, which both
	// levels hold; false, with one line, when MAP is the running level, a level
	// or its landmark is missing or the old level cannot be saved (the running
	// level then stays).
	bool ChangeLevel(const std::string &map, const std::string &landmark);

private:
	void RunFrame();
	// Takes up the level change the server asked the engine for, if any.
	void RunPendingLevelChange();
	// Starts the running level at a tick; with bLoadGame the server restores it,
	// with an old level as the next level after that one.
	void BeginLevel(const std::string &name, int tick, bool bLoadGame, const CLevelChangeSave *pChange = nullptr);
	// Ends the running game, if any, and starts a new one on the server.
	void StartGame();
	void EndGame();
	// The old level's save data of a level change, with its link to the new level.
	bool SaveForLevelChange(const std::string &map, const std::string &landmark, CLevelChangeSave &change);
	// The engine's load of adjacent entities during a level change's start.
	void LoadAdjacentEntities();
	// The engine's saved-state load during a load's level start.
	bool LoadSavedState(bool bCreatePlayers);
	// Frees a save-data record the server made (the record block and its token table).
	void FreeSaveData(SaveGameBuffer_t *pData);

	CGameModule m_FileSystemModule;
	CGameModule m_PhysicsModule;
	IQFileSystem *m_pFileSystem = nullptr;
	IServerGameDLL *m_pServer = nullptr;
	std::string m_LevelName;
	// The save written or loaded last, which "reload" loads.
	std::string m_ReloadSave;
	bool m_bLevelRunning = false;
	int m_nTicksRun = 0;
	double m_flFrameSeconds = 0.0;
	CServerFrameState m_Globals;
	// The save being loaded, from the file's read to its level's start.
	std::unique_ptr<CSaveGameFile> m_pLoadingSave;
	// Clients without a connection, through the server's client interface.
	CFakeClients m_FakeClients;
	// Input files played as a client's commands.
	CInputPlayer m_InputPlayer;
	// The relay-TV server and its pseudo-client.
	CRelayServer m_RelayServer;
	// The level change being made, from the old level's save to the new one's start.
	const CLevelChangeSave *m_pLevelChange = nullptr;
	bool m_bGameRunning = false;
	ClientHooks m_ClientHooks;
};

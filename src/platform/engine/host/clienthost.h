// CClientHost: the host's side of the game client. After the server it starts
// the client library with the engine's factory (its services and the file
// system's), the physics factory and the client's global-variables block;
// it runs the client's level hooks as levels start and end, and a client
// frame (clientframe.h) after every server tick.
#pragma once

#include "interfaces/globalvars.h"
#include "ostrum1/interface/interface.h"

#include <memory>
#include <string>

class CClientFrame;
class CGameModule;
class CHostConsole;
struct CSaveGameSection;
enum class ClientSaveResult;
struct SaveGameBuffer_t;
class IBaseClientDLL;
class ClassTableRegistration;
class IServerGameClients;
class IServerGameEnts;

class CClientHost
{
public:
	CClientHost();
	~CClientHost();
	CClientHost(const CClientHost &) = delete;
	CClientHost &operator=(const CClientHost &) = delete;

	// Connects the client services to the console and the file system, reads
	// the text-message table and adds the host's client commands.
	void PrepareServices(CHostConsole &console, InterfaceFactory fileSystemFactory, int nMaxClients);
	// Calls the client library's start-up; prints "Client started" or why not.
	bool StartClient(const CGameModule &client, InterfaceFactory physicsFactory);
	// Ends the level on the client, then the client library, if it runs.
	void StopClient();
	bool IsRunning() const { return m_pClient != nullptr; }
	// The server's interfaces: where the client's commands and settings go,
	// and where its entities and their network classes come from.
	void SetServer(IServerGameClients *pServerClients, IServerGameEnts *pServerEnts,
				   const ClassTableRegistration *pServerClasses);

	// The server has started a level and the local client is in it: the text
	// messages are read again, the client learns the server's string tables
	// and runs its level start.
	void EnterLevel(const std::string &mapName, const CServerFrameState &serverGlobals);
	// The level ends: the client's level shutdown.
	void LeaveLevel();
	// The server ran a tick: the client frames due by now.
	void AfterServerTick(const CServerFrameState &serverGlobals);
	// A saved game has been loaded: the client shows it as it stands.
	void ShowLoadedGame(const CServerFrameState &serverGlobals);

	// Client save and restore. Writes the client's save data into the section:
	// none when no level runs on the client or it made no save data (that one
	// with a warning), not encoded when its data could not be encoded whole.
	ClientSaveResult SaveState(CSaveGameSection &section);
	// Restores the client's save data from a section once the loaded level runs
	// on the client, then sends the client's restore notice. A section the
	// client's records cannot hold is refused with one warning.
	void RestoreState(const CSaveGameSection &section);
	// Has the client draw and store the picture of a save just written, under
	// that file name of the game directory; nothing while no level runs on it.
	void WriteSavePicture(const std::string &fileName);

	CSharedFrameState &Globals() { return m_Globals; }
	CClientFrame &Frame() { return *m_pFrame; }

private:
	// Returns a client save-data record to the engine's save memory.
	void FreeSaveData(SaveGameBuffer_t *pData);

	IBaseClientDLL *m_pClient = nullptr;
	CSharedFrameState m_Globals;
	std::unique_ptr<CClientFrame> m_pFrame;
	bool m_bInLevel = false;
};

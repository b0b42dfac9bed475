// CFakeClients: the host's clients without a network connection, run through
// the server's client interface "ServerGameClients003": the local client that
// joins every level the host starts, bots made by the console commands
// "fakeclient NAME" (connect, put in the game, make active) and
// "fakeclient_drop NAME" (disconnect and free the player), and the clients'
// entry into each new level.
#pragma once

#include <functional>
#include <string>

class CHostConsole;
class IServerGameClients;
class IServerGameEnts;

class CFakeClients
{
public:
	// The server's interfaces; null while the server is not running.
	void SetServer(IServerGameClients *pClients, IServerGameEnts *pEnts);
	IServerGameClients *Server() const { return m_pClients; }
	IServerGameEnts *Ents() const { return m_pEnts; }
	// Registers the two commands; they need a running level.
	void RegisterCommands(CHostConsole &console, std::function<bool()> isLevelRunning);

	// Connects a fake client and brings it into the running level; false, with
	// one line, when the server refuses it or every client slot is taken.
	bool Connect(const std::string &name);
	// Disconnects the fake client of that name; false, with one line, when there is none.
	bool Drop(const std::string &name);
	// A level has started: the local client connects unless it already is,
	// every connected client without a player gets one, becomes active and has
	// its settings read. A loaded game's restore ends here, as the local client
	// entering the game ends it.
	void EnterLevel(bool bLoadGame);

private:
	// Connects a client and has the server admit it; its engine slot, or -1,
	// with one line beginning with pszWho, when every slot is taken or the
	// server refuses it.
	int ConnectClient(const char *pszWho, const std::string &name, bool bFake);
	// Connects the local client when it is not connected yet.
	void ConnectLocalClient();

	// The engine's client slot of the connected fake client of that name, or -1.
	int FindFakeClient(const std::string &name) const;

	IServerGameClients *m_pClients = nullptr;
	IServerGameEnts *m_pEnts = nullptr;
};

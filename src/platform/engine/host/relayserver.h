// CRelayServer: the host's stand-in for the engine's relay-TV server. "qdtv_start"
// connects its pseudo-client "QDTV", whose player the server marks as the relay,
// and attaches it to the server's director ("QDTVDirector001"); the shots the
// director sends are kept and "qdtv_log" prints them.
#pragma once

#include "engine/services/boundedqueue.h"
#include "interfaces/iqdtvserver.h"

#include <functional>
#include <string>

class CHostConsole;
class IQDTVDirector;
class IServerGameClients;

class CRelayServer : public IQDTVServer
{
public:
	static constexpr const char *CLIENT_NAME = "QDTV";
	static constexpr size_t MAX_LOGGED_SHOTS = 1024;

	struct HostHooks
	{
		std::function<bool()> m_IsLevelRunning;
		// Connects a client without a network connection into the running level.
		std::function<bool(const std::string &)> m_ConnectFakeClient;
		std::function<int()> m_TickCount;
	};

	// The server's interfaces; null while the server is not running (the
	// director is detached first).
	void SetServer(IServerGameClients *pClients, IQDTVDirector *pDirector);
	void RegisterCommands(CHostConsole &console, HostHooks hooks);

	// Connects the relay client and attaches the director; false, with one line,
	// when there is no level or director, or the relay cannot join.
	bool Start();
	bool IsBroadcasting() const { return m_nSlot >= 0; }
	// A level has started: the relay's new player is marked as the relay again.
	void EnterLevel();
	void PrintLog() const;

	int GetPlayerSlot() const override { return m_nSlot; }
	void BroadcastEvent(KeyValues *pEvent) override;

private:
	// The engine slot (0-based) of the connected relay client, or -1.
	int FindRelayClient() const;
	// Sets the relay flag of the relay client's player; false without one.
	bool MarkRelayPlayer();

	IServerGameClients *m_pClients = nullptr;
	IQDTVDirector *m_pDirector = nullptr;
	HostHooks m_Hooks;
	int m_nSlot = -1;
	CBoundedQueue<std::string> m_Shots{"QDTV shot log", MAX_LOGGED_SHOTS};
};

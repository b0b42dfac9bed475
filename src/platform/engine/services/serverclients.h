// CServerClients: the engine's client slots of the running server (one per
// possible player, entity index = slot + 1): who is connected, bots, user ids,
// network ids, the relay-TV client, the console settings each client sent, its
// view entity and the entities last sent to it.
#pragma once

#include "engine/services/boundedqueue.h"
#include "interfaces/edictbitvec.h"
#include "interfaces/iqchannelinfo.h"

#include <map>
#include <string>
#include <vector>

class CServerClients
{
public:
	static constexpr size_t MAX_PENDING_COMMANDS = 256;
	static constexpr size_t MAX_CONSOLE_LINES = 256;

	// Disconnects everyone and makes room for the given number of clients.
	void SetMaxClients(int nMaxClients);
	int MaxClients() const { return static_cast<int>(m_Slots.size()); }

	// The entity index (1 .. maximum clients) of a newly connected client, or -1
	// when every slot is taken. Each connection gets the next user id.
	int Connect(const char *pszName, bool bFake);
	void Disconnect(int nEntityIndex);
	bool IsConnected(int nEntityIndex) const { return Slot(nEntityIndex) != nullptr; }
	bool IsFake(int nEntityIndex) const;
	// Marks the connected client as the relay-TV client; the mark goes with the connection.
	void MarkRelay(int nEntityIndex);
	bool IsRelay(int nEntityIndex) const;
	// -1 without a connected client.
	int UserId(int nEntityIndex) const;
	// Null without a connected client.
	const char *NetworkId(int nEntityIndex) const;
	// The text naming the client's player in every session (its connection
	// kind and name), shorter than 32 characters; null without a connected client.
	const char *UniqueId(int nEntityIndex) const;
	const char *Name(int nEntityIndex) const;

	void SetConVarValue(int nEntityIndex, const char *pszName, const char *pszValue);
	// "" when the client sent no such setting.
	const char *ConVarValue(int nEntityIndex, const char *pszName) const;

	// The connection of a network client, as late as "net_fakelag" pretends; null
	// for bots and empty slots.
	IQChannelInfo *NetInfo(int nEntityIndex);
	CEdictBitVec *TransmitBits(int nEntityIndex);

	void SetViewEntity(int nEntityIndex, int nViewEntityIndex);
	// The client's own index unless another view was set; -1 without a client.
	int ViewEntity(int nEntityIndex) const;
	void SetCrosshairAngle(int nEntityIndex, float flPitch, float flYaw);
	// False without a client.
	bool CrosshairAngle(int nEntityIndex, float &flPitch, float &flYaw) const;
	// Text lines the engine was asked to run on the client, oldest first: the
	// newest MAX_PENDING_COMMANDS.
	const std::deque<std::string> *PendingCommands(int nEntityIndex) const;
	void QueueCommand(int nEntityIndex, const char *pszText);
	// Text the server printed on the client's console, oldest first: the newest
	// MAX_CONSOLE_LINES.
	const std::deque<std::string> *ConsoleLines(int nEntityIndex) const;
	void AddConsoleLine(int nEntityIndex, const char *pszText);
	void ClearConsoleLines(int nEntityIndex);

private:
	struct Client
	{
		bool m_bConnected = false;
		bool m_bFake = false;
		bool m_bRelay = false;
		int m_nUserId = -1;
		std::string m_Name;
		std::string m_NetworkId;
		std::string m_UniqueId;
		std::map<std::string, std::string> m_ConVars;
		int m_nViewEntity = -1;
		float m_flCrosshairPitch = 0.0f;
		float m_flCrosshairYaw = 0.0f;
		CBoundedQueue<std::string> m_Commands{"Commands for the client", MAX_PENDING_COMMANDS};
		CBoundedQueue<std::string> m_ConsoleLines{"Console lines of the client", MAX_CONSOLE_LINES};
		CEdictBitVec m_TransmitBits;
	};

	Client *Slot(int nEntityIndex);
	const Client *Slot(int nEntityIndex) const;

	std::vector<Client> m_Slots;
	int m_nNextUserId = 1;
};

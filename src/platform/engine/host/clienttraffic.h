// CClientTraffic: what the server sent the local client besides its
// entities, handed to the client library once per frame: the string tables'
// new tables (announced to the client) and changed strings, then the user
// messages and entity messages in the order the server finished them, then
// the temporary entities due, then the game events. Messages for other clients are passed over.
#pragma once

#include <functional>
#include <string>

class IBaseClientDLL;
class IClientEntityList;
struct ServerMessage_t;

class CClientTraffic
{
public:
	void SetClient(IBaseClientDLL *pClient, IClientEntityList *pEntityList)
	{
		m_pClient = pClient;
		m_pEntityList = pEntityList;
	}
	// Each call made of the client, by name, for the host's trace.
	using Trace = std::function<void(std::string)>;

	// Delivers what waits for the client of the entity index; the number of
	// messages and events handed over.
	int Deliver(int nClientIndex, const Trace &trace);
	// Brings the string tables up to date and announces the new ones.
	void UpdateStringTables(const Trace &trace);
	// Drops what waits (a level ends).
	void Discard();

private:
	// Hands an entity message to the client entity of its index, if the client has it.
	bool DeliverEntityMessage(const ServerMessage_t &message, const Trace &trace);

	IBaseClientDLL *m_pClient = nullptr;
	IClientEntityList *m_pEntityList = nullptr;
};

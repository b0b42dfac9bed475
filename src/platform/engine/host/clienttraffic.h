// CClientTraffic: what the server sent the local client besides its
// entities, handed to the client library once per frame: the string tables'
// new tables (announced to the client) and changed strings, then the user
// messages and entity messages in the order the server finished them, then
// the game events. Messages for other clients are passed over.
#pragma once

#include <functional>
#include <string>

class IBaseClientDLL;

class CClientTraffic
{
public:
	void SetClient(IBaseClientDLL *pClient) { m_pClient = pClient; }
	// Each call made of the client, by name, for the host's trace.
	using Trace = std::function<void(std::string)>;

	// Delivers what waits for the client of the entity index; the number of
	// messages and events handed over.
	int Deliver(int nClientIndex, const Trace &trace);
	// Brings the string tables up to date and announces the new ones.
	void UpdateStringTables(const Trace &trace);
	// Drops what waits (a level ends).
	void Discard();

	int UserMessagesDelivered() const { return m_nUserMessages; }
	int GameEventsDelivered() const { return m_nGameEvents; }

private:
	IBaseClientDLL *m_pClient = nullptr;
	int m_nUserMessages = 0;
	int m_nGameEvents = 0;
};

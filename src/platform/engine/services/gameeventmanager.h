// CGameEventManager: the host's "GAMEEVENTSMANAGER001". It keeps the event
// definitions read from the event files, hands fired events to the server-side
// listeners and packs each event sent to the clients into bits by its keys'
// types, queued until the client side takes them (the newest MAX_CLIENT_QUEUE).
#pragma once

#include "engine/services/boundedqueue.h"
#include "engine/services/gameeventdescriptor.h"
#include "interfaces/igameevents.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class IQFileSystem;

struct QueuedGameEvent_t
{
	int m_nEventId;
	std::vector<uint8_t> m_Data;
	int m_nBits;
};

class CGameEventManager : public IGameEventManager
{
public:
	// Event numbers travel in this many bits.
	static constexpr int EVENT_ID_BITS = 9;
	static constexpr int MAX_EVENTS = 1 << EVENT_ID_BITS;
	// The largest packed event in bytes.
	static constexpr int MAX_EVENT_BYTES = 1024;
	// Events waiting for the clients; older ones are dropped.
	static constexpr size_t MAX_CLIENT_QUEUE = 1024;
	// Fired events kept for the console; older ones are dropped.
	static constexpr size_t MAX_FIRED_LOG = 1024;

	int LoadEventsFromFile(const char *pszFileName) override;
	bool AddListener(IGameEventListener *pListener, bool bServerSide) override;
	void RemoveListener(IGameEventListener *pListener) override;
	IGameEvent *CreateEvent(const char *pszName) override;
	bool FireEvent(IGameEvent *pEvent) override;
	bool FireEventServerOnly(IGameEvent *pEvent) override;
	bool FireEventClientSide(IGameEvent *pEvent) override;

	// Host set-up: the file system the event files are read through.
	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	// Adds the events of every top-level block of a key-value tree; returns how
	// many it defines. Problems are reported and the rest is read.
	int AddDefinitions(KeyValues *pRoot, const char *pszSource);
	// Null for an unknown name or number.
	const GameEventDescriptor_t *FindDescriptor(const char *pszName) const;
	const GameEventDescriptor_t *Descriptor(int nEventId) const;
	int EventCount() const { return static_cast<int>(m_Descriptors.size()); }

	const std::deque<QueuedGameEvent_t> &ClientQueue() const { return m_ClientQueue.Entries(); }
	// Hands out the events queued for the clients, oldest first, and empties the queue.
	std::deque<QueuedGameEvent_t> TakeClientQueue() { return m_ClientQueue.Take(); }
	// Unpacks an event sent to the clients and hands it to the client-side
	// listeners; false, with one line, for a packet that does not hold a whole
	// event of a defined number.
	bool DeliverToClient(const QueuedGameEvent_t &queued);

	// The events fired on the server, oldest first, one line each: the name and
	// every key the definition gives, as "key=value".
	const std::deque<std::string> &FiredLog() const { return m_FiredLog.Entries(); }
	void PrintFiredLog() const;

private:
	struct Listener
	{
		IGameEventListener *m_pListener;
		bool m_bServerSide;
	};

	bool DefineEvent(KeyValues *pEventBlock, const char *pszSource);
	bool Fire(IGameEvent *pEvent, bool bServerOnly);
	void HandToListeners(IGameEvent *pEvent, bool bServerSide);
	void QueueForClients(const GameEventDescriptor_t &descriptor, IGameEvent *pEvent);
	void RecordFired(const GameEventDescriptor_t &descriptor, IGameEvent *pEvent);

	IQFileSystem *m_pFileSystem = nullptr;
	std::vector<GameEventDescriptor_t> m_Descriptors;
	std::vector<Listener> m_Listeners;
	CBoundedQueue<QueuedGameEvent_t> m_ClientQueue{"Game events for the clients", MAX_CLIENT_QUEUE};
	CBoundedQueue<std::string> m_FiredLog{"Game event log", MAX_FIRED_LOG};
};

CGameEventManager &GameEventManager();

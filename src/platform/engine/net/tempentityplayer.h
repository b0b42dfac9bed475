// CTempEntityPlayer: the temporary entities the server plays back, played into
// the client library's event objects. When the server plays one back its
// values are encoded at once (the fields are read during the call) with its
// send table; once its delay has passed, the client class of the same network
// name gets them through its single event object (its create-event function):
// PreDataUpdate, the values through the receive table, PostDataUpdate, as an
// object created for the event.
#pragma once

#include "engine/net/snapshotparser.h"

#include <cstdint>
#include <vector>

class CNetClassTable;
class SendPropTable;

class CTempEntityPlayer
{
public:
	// At most this many events wait; more are dropped with a line each.
	static constexpr size_t MAX_WAITING_EVENTS = 1024;

	// Pairs through those classes for that client slot (-1: as every client
	// would receive); null stops playing. Waiting events are dropped.
	void Bind(const CNetClassTable *pClasses, int client);
	// The server played one back at time flNow; it plays at flNow + flDelay.
	// False when the table is no class's with a client event class, or the
	// event cannot wait.
	bool Queue(const SendPropTable &table, const void *pSender, float flDelay, float flNow);
	// Plays the events due by flNow in the order they were played back; the number played.
	int Play(float flNow);
	size_t Waiting() const { return m_Waiting.size(); }

private:
	struct Event
	{
		float m_flPlayTime;
		int m_iClass;
		std::vector<uint8_t> m_Data;
		int m_nBits;
	};

	int FindClass(const SendPropTable &table) const;
	void PlayEvent(const Event &event);

	const CNetClassTable *m_pClasses = nullptr;
	int m_nClient = -1;
	std::vector<Event> m_Waiting;
	std::vector<ParsedValue> m_Values; // the event being played, kept for its capacity
};

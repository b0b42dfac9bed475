// CServerMessages: user and entity messages as the server writes them: one open
// message at a time in the engine's bit writer, and the finished ones queued,
// with their recipients, until the client side takes them (the newest
// MAX_QUEUED_MESSAGES).
#pragma once

#include "engine/services/boundedqueue.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdint>
#include <deque>
#include <vector>

class ClassTableRegistration;
class IRecipientFilter;

struct ServerMessage_t
{
	bool m_bEntityMessage;
	// The registered user message number, or the entity index of an entity message.
	int m_nTarget;
	// The network class of an entity message's entity.
	ClassTableRegistration *m_pServerClass;
	bool m_bReliable;
	// Client indices (1 .. maximum clients); empty for an entity message, which
	// goes to every client that has the entity.
	std::vector<int> m_Recipients;
	std::vector<uint8_t> m_Data;
	int m_nBits;
};

class CServerMessages
{
public:
	// The largest message body in bytes.
	static constexpr int MAX_MESSAGE_BYTES = 255;
	// Finished messages waiting for the client side; older ones are dropped.
	static constexpr size_t MAX_QUEUED_MESSAGES = 1024;

	// Beginning a message while another is open, or without a filter, is a fatal
	// error: a correct server never does it.
	CBitWriter *BeginUserMessage(IRecipientFilter *pFilter, int nMessageType);
	CBitWriter *BeginEntityMessage(int nEntityIndex, ClassTableRegistration *pServerClass, bool bReliable);
	// Queues the open message; one that overflowed the writer is dropped with a
	// warning (false). Ending without an open message is a fatal error.
	bool End();

	const std::deque<ServerMessage_t> &Queue() const { return m_Queue.Entries(); }
	// Hands out the queued messages, oldest first, and empties the queue.
	std::deque<ServerMessage_t> TakeQueue() { return m_Queue.Take(); }

private:
	CBitWriter *Begin(const char *pszWhat);

	bool m_bOpen = false;
	ServerMessage_t m_Open{};
	uint8_t m_Buffer[MAX_MESSAGE_BYTES] = {};
	CBitWriter m_Writer;
	CBoundedQueue<ServerMessage_t> m_Queue{"Server messages", MAX_QUEUED_MESSAGES};
};

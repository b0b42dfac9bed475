/*
 * Builds one message at a time in a shared buffer and queues it when finished. A Begin method
 * opens the record and returns the writer, the caller writes the body, and End copies the bytes
 * out and queues the record. The next message overwrites the buffer, so the writer must not be
 * used after End.
 */
#include "engine/services/servermessages.h"

#include "interfaces/irecipientfilter.h"
#include "ostrum0/dbg.h"

CBitWriter *CServerMessages::Begin(const char *pszWhat)
{
	if (m_bOpen)
		Error("%s: a message was begun before the previous one ended\n", pszWhat);
	m_bOpen = true;
	// Clears the recipients and class of the message before, which End leaves behind when it drops
	// one.
	m_Open = ServerMessage_t{};
	m_Writer.StartWriting(m_Buffer, sizeof(m_Buffer));
	return &m_Writer;
}

CBitWriter *CServerMessages::BeginUserMessage(IRecipientFilter *pFilter, int nMessageType)
{
	if (!pFilter)
		Error("UserMessageBegin: message %d has no recipient filter\n", nMessageType);
	CBitWriter *pWriter = Begin("UserMessageBegin");
	m_Open.m_bEntityMessage = false;
	m_Open.m_nTarget = nMessageType;
	m_Open.m_bReliable = pFilter->IsReliable();
	for (int slot = 0; slot < pFilter->GetRecipientCount(); ++slot)
		m_Open.m_Recipients.push_back(pFilter->GetRecipientIndex(slot));
	return pWriter;
}

CBitWriter *CServerMessages::BeginEntityMessage(int nEntityIndex, ClassTableRegistration *pServerClass, bool bReliable)
{
	CBitWriter *pWriter = Begin("EntityMessageBegin");
	m_Open.m_bEntityMessage = true;
	m_Open.m_nTarget = nEntityIndex;
	m_Open.m_pServerClass = pServerClass;
	m_Open.m_bReliable = bReliable;
	return pWriter;
}

bool CServerMessages::End()
{
	if (!m_bOpen)
		Error("MessageEnd: no message is open\n");
	// Closed before the overflow test, so that a dropped message does not block the next Begin.
	m_bOpen = false;
	if (m_Writer.IsOverflowed())
	{
		Warning("MessageEnd: %s message %d is longer than %d bytes and was dropped\n",
				m_Open.m_bEntityMessage ? "entity" : "user", m_Open.m_nTarget, MAX_MESSAGE_BYTES);
		return false;
	}
	m_Open.m_nBits = m_Writer.GetNumBitsWritten();
	m_Open.m_Data.assign(m_Buffer, m_Buffer + m_Writer.GetNumBytesWritten());
	m_Queue.Push(std::move(m_Open));
	return true;
}

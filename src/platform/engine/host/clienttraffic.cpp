/*
 * Drains what the server has queued for the local client and replays it into the client library,
 * one frame's worth per call. Deliver fixes the order: string tables, then user and entity
 * messages, then temporary entities, then game events. Each queue is taken as a whole, so a
 * message that cannot be handed over is dropped rather than kept for the next frame. The client
 * pointers may be null, and the queues are still emptied then.
 */
#include "engine/host/clienttraffic.h"

#include "engine/net/hostsnapshot.h"
#include "engine/net/snapshotchannel.h"
#include "engine/network/hostclientchannel.h"
#include "engine/services/clientstringtables.h"
#include "engine/services/engineserver.h"
#include "engine/services/gameeventmanager.h"
#include "engine/services/stringtableset.h"
#include "interfaces/clientclass.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/icliententitylist.h"
#include "interfaces/iclientnetworkable.h"

#include <algorithm>

void CClientTraffic::UpdateStringTables(const Trace &trace)
{
	for (const std::string &name : ClientStringTables().Update(NetworkStringTables()))
	{
		// Update has already run by the time the loop body is reached, so the tables are current
		// even without a client; only the announcement is skipped.
		if (!m_pClient)
			continue;
		trace("InstallStringTableCallback(" + name + ")");
		m_pClient->InstallStringTableCallback(name.c_str());
	}
}

int CClientTraffic::Deliver(int nClientIndex, const Trace &trace)
{
	UpdateStringTables(trace);
	int nDelivered = 0;
	for (ServerMessage_t &message : EngineServer().Messages().TakeQueue())
	{
		if (!m_pClient)
			continue;
		const int nBytes = static_cast<int>(message.m_Data.size());
		if (message.m_bEntityMessage)
		{
			// The recipient list is not consulted for entity messages: what decides is whether the
			// client has a networkable with a class at that index. A message without one is not
			// counted.
			if (!DeliverEntityMessage(message, trace))
				continue;
			HostClientChannel().AddContent(CHANNEL_CONTENT_ENTITY_MESSAGES, nBytes);
			++nDelivered;
			continue;
		}
		if (std::find(message.m_Recipients.begin(), message.m_Recipients.end(), nClientIndex) ==
			message.m_Recipients.end())
			continue;
		CBitReader reader("user message", message.m_Data.data(), static_cast<int>(message.m_Data.size()),
						  message.m_nBits);
		trace("DispatchUserMessage(" + std::to_string(message.m_nTarget) + ")");
		m_pClient->DispatchUserMessage(message.m_nTarget, reader);
		HostClientChannel().AddContent(CHANNEL_CONTENT_USER_MESSAGES, nBytes);
		++nDelivered;
	}
	const int nTempEntities = HostSnapshotChannel().PlayTempEntities(EngineServer().CurrentTime());
	if (nTempEntities > 0)
		trace("TempEntities(" + std::to_string(nTempEntities) + ")");
	nDelivered += nTempEntities;
	for (const QueuedGameEvent_t &event : GameEventManager().TakeClientQueue())
	{
		trace("GameEvent");
		// Only events that DeliverToClient reports as delivered add to the total.
		nDelivered += GameEventManager().DeliverToClient(event) ? 1 : 0;
	}
	return nDelivered;
}

bool CClientTraffic::DeliverEntityMessage(const ServerMessage_t &message, const Trace &trace)
{
	IClientNetworkable *pNetworkable = m_pEntityList ? m_pEntityList->GetClientNetworkable(message.m_nTarget) : nullptr;
	ClientClassRegistration *pClass = pNetworkable ? pNetworkable->GetClientClass() : nullptr;
	if (!pClass)
		return false;
	CBitReader reader("entity message", message.m_Data.data(), static_cast<int>(message.m_Data.size()),
					  message.m_nBits);
	trace("ReceiveMessage(" + std::to_string(message.m_nTarget) + ")");
	pNetworkable->ReceiveMessage(pClass->m_ClassID, reader);
	return true;
}

void CClientTraffic::Discard()
{
	EngineServer().Messages().TakeQueue();
	GameEventManager().TakeClientQueue();
}

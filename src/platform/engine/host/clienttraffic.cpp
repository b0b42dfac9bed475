#include "engine/host/clienttraffic.h"

#include "engine/services/clientstringtables.h"
#include "engine/services/engineserver.h"
#include "engine/services/gameeventmanager.h"
#include "engine/services/networkstringtablecontainer.h"
#include "interfaces/ibaseclientdll.h"

#include <algorithm>

void CClientTraffic::UpdateStringTables(const Trace &trace)
{
	for (const std::string &name : ClientStringTables().Update(NetworkStringTables()))
	{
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
		if (message.m_bEntityMessage || !m_pClient)
			continue;
		if (std::find(message.m_Recipients.begin(), message.m_Recipients.end(), nClientIndex) ==
			message.m_Recipients.end())
			continue;
		CBitReader reader("user message", message.m_Data.data(), static_cast<int>(message.m_Data.size()),
						  message.m_nBits);
		trace("DispatchUserMessage(" + std::to_string(message.m_nTarget) + ")");
		m_pClient->DispatchUserMessage(message.m_nTarget, reader);
		++m_nUserMessages;
		++nDelivered;
	}
	for (const QueuedGameEvent_t &event : GameEventManager().TakeClientQueue())
	{
		if (GameEventManager().DeliverToClient(event))
		{
			++m_nGameEvents;
			++nDelivered;
		}
	}
	return nDelivered;
}

void CClientTraffic::Discard()
{
	EngineServer().Messages().TakeQueue();
	GameEventManager().TakeClientQueue();
}

/*
 * Numbers the client library's commands as they are made and passes them on in packets at the end
 * of the frame. CreateMove raises the newest command number and SendPackets works through the
 * range between the last sent and the newest. Both counters only grow, and the two are equal
 * whenever nothing is waiting.
 */
#include "engine/host/clientusercmds.h"

#include "engine/services/engineserver.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/iservergameclients.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <algorithm>

void CClientUserCmds::Reset()
{
	m_nLastSent = m_nLastCommand;
}

void CClientUserCmds::CreateMove(float flTickTime, bool bActive)
{
	if (!m_pClient)
		return;
	m_pClient->CreateMove(++m_nLastCommand, flTickTime, bActive);
}

int CClientUserCmds::SendPackets(int nClientIndex)
{
	if (!m_pClient || !m_pServerClients)
		return 0;
	entityslot_t *pEdict = EngineServer().EdictOfIndex(nClientIndex);
	int nSent = 0;
	while (m_nLastSent < m_nLastCommand)
	{
		// With 60 commands waiting, three passes take 28, 28 and 4.
		const int nCount = std::min(m_nLastCommand - m_nLastSent, MAX_COMMANDS_PER_PACKET);
		unsigned char buffer[PACKET_BYTES];
		CBitWriter writer("client commands", buffer, sizeof(buffer));
		// Starts over at -1 for every packet, so no packet depends on an earlier one to be
		// decoded.
		int from = -1;
		bool bWritten = true;
		for (int to = m_nLastSent + 1; to <= m_nLastSent + nCount && bWritten; ++to)
		{
			bWritten = m_pClient->WriteUsercmdDeltaToBuffer(&writer, from, to, true);
			from = to;
		}
		const int nFirst = m_nLastSent + 1;
		// Advanced before the checks below, so a packet that is written but not sent still moves
		// the loop towards its end.
		m_nLastSent += nCount;
		if (!bWritten || writer.IsOverflowed())
			break;
		const bool bSend = pEdict && !m_bHeldBack && m_bDeliver;
		if (m_PacketListener)
			m_PacketListener(nFirst, m_nLastSent, writer.GetNumBytesWritten(), bSend);
		if (!bSend)
			continue;
		CBitReader reader("client commands", buffer, writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
		m_pServerClients->ProcessUsercmds(pEdict, &reader, nCount, nCount, 0, false, false);
		++m_nPackets;
		nSent += nCount;
	}
	m_nLastSent = m_nLastCommand;
	return nSent;
}

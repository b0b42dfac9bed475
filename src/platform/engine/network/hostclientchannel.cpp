/*
 * Records what the local client's connection carried and answers questions about it from those
 * records. Snapshots and commands sit in two rings indexed by the low bits of their number, and a
 * lookup succeeds only while the stored number matches the one asked for. For a tick, SnapshotSent
 * comes first, then SnapshotApplied, then AddContent; CommandsWritten fills the outgoing side.
 * Incoming rates look back a second of ticks from the newest received snapshot, outgoing ones use
 * a queue of timed packets.
 */
#include "engine/network/hostclientchannel.h"

#include "engine/console/hostconsole.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

CHostClientChannel &HostClientChannel()
{
	static CHostClientChannel s_Channel;
	return s_Channel;
}

void CHostClientChannel::Reset(double flTickInterval)
{
	m_Incoming.fill(IncomingRecord_t{});
	m_Commands.fill(CommandRecord_t{});
	m_OutgoingPackets.clear();
	m_nNewestReceived = 0;
	m_nNewestCommand = 0;
	// RecentPacketCount divides by this, so a zero or negative length falls back to 0.015.
	m_flTickInterval = flTickInterval > 0.0 ? flTickInterval : 0.015;
	m_flLatency = 0.0f;
}

void CHostClientChannel::SnapshotSent(int nTick, bool bLost)
{
	if (nTick <= 0)
		return;
	IncomingRecord_t &record = Incoming(nTick);
	// The slot may still hold the tick 1024 earlier: tick 1030 shares slot 6 with tick 6, whose
	// byte counts must not carry over.
	record = IncomingRecord_t{};
	record.m_nSequence = nTick;
	record.m_bLost = bLost;
}

void CHostClientChannel::SnapshotApplied(int nTick, int nBytes)
{
	if (nTick <= 0)
		return;
	IncomingRecord_t &record = Incoming(nTick);
	// A tick not announced by SnapshotSent, or whose slot holds another tick, starts from an empty
	// record; a known one keeps its bytes and adds to them.
	if (record.m_nSequence != nTick)
		record = IncomingRecord_t{};
	record.m_nSequence = nTick;
	record.m_bLost = false;
	record.m_bReceived = true;
	record.m_nBytes[CHANNEL_CONTENT_ENTITIES] += std::max(0, nBytes);
	record.m_nBytes[CHANNEL_CONTENT_TOTAL] += std::max(0, nBytes);
	m_nNewestReceived = std::max(m_nNewestReceived, nTick);
}

void CHostClientChannel::AddContent(int nKind, int nBytes)
{
	// The total is refused as a kind because it is summed below: 900 entity bytes plus 40 of user
	// messages give 940. Before the first snapshot there is no record to add to.
	if (nKind < 0 || nKind >= CHANNEL_CONTENT_TOTAL || nBytes <= 0 || m_nNewestReceived <= 0)
		return;
	IncomingRecord_t &record = Incoming(m_nNewestReceived);
	record.m_nBytes[static_cast<size_t>(nKind)] += nBytes;
	record.m_nBytes[CHANNEL_CONTENT_TOTAL] += nBytes;
}

void CHostClientChannel::CommandsWritten(int nFirst, int nLast, int nBytes, bool bSent, double flTime)
{
	// Commands sharing a packet each store its full size, so these sizes must not be summed for a
	// rate; the queue below holds the packet once.
	for (int nCommand = std::max(1, nFirst); nCommand <= nLast; ++nCommand)
		m_Commands[static_cast<size_t>(nCommand & (KEPT_RECORDS - 1))] = {nCommand, nBytes, bSent};
	m_nNewestCommand = std::max(m_nNewestCommand, nLast);
	// Packets older than a second leave the rates even while commands are held back.
	while (!m_OutgoingPackets.empty() && m_OutgoingPackets.front().m_flTime <= flTime - 1.0)
		m_OutgoingPackets.pop_front();
	// Packets must arrive here in time order, because the pruning above stops at the first recent
	// one. Held-back commands keep a record but add nothing to the rates.
	if (bSent)
		m_OutgoingPackets.push_back({flTime, nBytes});
}

const CHostClientChannel::IncomingRecord_t *CHostClientChannel::FindIncoming(int nSequence) const
{
	if (nSequence <= 0)
		return nullptr;
	const IncomingRecord_t &record = m_Incoming[static_cast<size_t>(nSequence & (KEPT_RECORDS - 1))];
	return record.m_nSequence == nSequence ? &record : nullptr;
}

const CHostClientChannel::CommandRecord_t *CHostClientChannel::FindCommand(int nCommand) const
{
	if (nCommand <= 0)
		return nullptr;
	const CommandRecord_t &record = m_Commands[static_cast<size_t>(nCommand & (KEPT_RECORDS - 1))];
	return record.m_nCommand == nCommand ? &record : nullptr;
}

int CHostClientChannel::RecentPacketCount() const
{
	if (m_nNewestReceived <= 0)
		return 0;
	// A tick of 0.015 s gives 66.67, rounded to 67. The limit by the newest number covers the
	// first second, and the one by KEPT_RECORDS stops a window from visiting a slot twice.
	const int nPerSecond = std::max(1, static_cast<int>(std::lround(1.0 / m_flTickInterval)));
	return std::min({nPerSecond, m_nNewestReceived, KEPT_RECORDS});
}

int CHostClientChannel::WindowStart() const
{
	// Newest 500 with 67 packets starts at 434; with nothing received it gives 1, past the newest
	// number 0.
	return m_nNewestReceived - RecentPacketCount() + 1;
}

float CHostClientChannel::GetAvgLatency(int) const
{
	return m_flLatency;
}

float CHostClientChannel::GetAvgLoss(int flow) const
{
	if (flow != FLOW_INCOMING || m_nNewestReceived <= 0)
		return 0.0f;
	int nSent = 0;
	int nLost = 0;
	for (int nSequence = WindowStart(); nSequence <= m_nNewestReceived; ++nSequence)
	{
		const IncomingRecord_t *pRecord = FindIncoming(nSequence);
		if (!pRecord)
			continue;
		// Ticks without a record are left out of the share, so 4 lost among 64 recorded give
		// 0.0625. Losses after the newest received snapshot count once a later one is applied.
		++nSent;
		nLost += pRecord->m_bLost ? 1 : 0;
	}
	return nSent > 0 ? static_cast<float>(nLost) / static_cast<float>(nSent) : 0.0f;
}

float CHostClientChannel::BytesPerSecond(int flow) const
{
	int nBytes = 0;
	if (flow == FLOW_OUTGOING)
	{
		for (const OutgoingPacket_t &packet : m_OutgoingPackets)
			nBytes += packet.m_nBytes;
		// The queue spans a second, so its sum already is the rate; CommandsWritten does the
		// pruning, not this method.
		return static_cast<float>(nBytes);
	}
	for (int nSequence = WindowStart(); m_nNewestReceived > 0 && nSequence <= m_nNewestReceived; ++nSequence)
		nBytes += PacketContentBytes(nSequence, CHANNEL_CONTENT_TOTAL);
	return static_cast<float>(nBytes);
}

float CHostClientChannel::PacketsPerSecond(int flow) const
{
	if (flow == FLOW_OUTGOING)
		return static_cast<float>(m_OutgoingPackets.size());
	int nPackets = 0;
	for (int nSequence = WindowStart(); m_nNewestReceived > 0 && nSequence <= m_nNewestReceived; ++nSequence)
	{
		const IncomingRecord_t *pRecord = FindIncoming(nSequence);
		nPackets += pRecord && pRecord->m_bReceived ? 1 : 0;
	}
	return static_cast<float>(nPackets);
}

int CHostClientChannel::NewestSequence(int flow) const
{
	return flow == FLOW_OUTGOING ? m_nNewestCommand : m_nNewestReceived;
}

int CHostClientChannel::PacketContentBytes(int nSequence, int nKind) const
{
	const IncomingRecord_t *pRecord = FindIncoming(nSequence);
	// A lost or overwritten packet answers 0 bytes, which lets BytesPerSecond add over the window
	// without a check of its own.
	if (!pRecord || !pRecord->m_bReceived || nKind < 0 || nKind >= CHANNEL_CONTENT_KINDS)
		return 0;
	return pRecord->m_nBytes[static_cast<size_t>(nKind)];
}

int CHostClientChannel::CommandPacketBytes(int nCommand) const
{
	const CommandRecord_t *pRecord = FindCommand(nCommand);
	return pRecord ? pRecord->m_nPacketBytes : 0;
}

bool CHostClientChannel::WasCommandSent(int nCommand) const
{
	const CommandRecord_t *pRecord = FindCommand(nCommand);
	return pRecord && pRecord->m_bSent;
}

bool CHostClientChannel::TransferProgress(int, int &nReceived, int &nTotal) const
{
	nReceived = nTotal = 0;
	return false;
}

void RegisterClientChannelCommand(CHostConsole &console)
{
	console.RegisterCommand(
		"net_channel", "Print the local client's connection figures, as its net graph reads them.",
		[](const CCommandArgs &) {
			const CHostClientChannel &channel = HostClientChannel();
			const int nNewest = channel.NewestSequence(FLOW_INCOMING);
			Msg("net_channel: in %d (%.1f/s, %.0f bytes/s, loss %.0f%%), out %d (%.1f/s, %.0f bytes/s), latency "
				"%.0f ms\n",
				nNewest, static_cast<double>(channel.PacketsPerSecond(FLOW_INCOMING)),
				static_cast<double>(channel.BytesPerSecond(FLOW_INCOMING)),
				static_cast<double>(channel.GetAvgLoss(FLOW_INCOMING) * 100.0f), channel.NewestSequence(FLOW_OUTGOING),
				static_cast<double>(channel.PacketsPerSecond(FLOW_OUTGOING)),
				static_cast<double>(channel.BytesPerSecond(FLOW_OUTGOING)),
				static_cast<double>(channel.GetAvgLatency(FLOW_OUTGOING) * 1000.0f));
			const int nCommand = channel.NewestSequence(FLOW_OUTGOING);
			Msg("net_channel: packet %d: %d bytes (entities %d, user messages %d, entity messages %d); command %d: "
				"%d bytes%s\n",
				nNewest, channel.PacketContentBytes(nNewest, CHANNEL_CONTENT_TOTAL),
				channel.PacketContentBytes(nNewest, CHANNEL_CONTENT_ENTITIES),
				channel.PacketContentBytes(nNewest, CHANNEL_CONTENT_USER_MESSAGES),
				channel.PacketContentBytes(nNewest, CHANNEL_CONTENT_ENTITY_MESSAGES), nCommand,
				channel.CommandPacketBytes(nCommand), channel.WasCommandSent(nCommand) ? "" : " (held back)");
		});
}

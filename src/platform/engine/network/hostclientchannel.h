// CHostClientChannel: the figures of the local client's connection, as the
// client library asks for them through the engine client's GetNetChannelInfo.
// Incoming packets are the snapshots the server sends each tick, numbered by
// that tick: a lost one leaves its number empty; a received one carries its
// snapshot's bytes as entity data and the user and entity messages delivered
// with it. Outgoing sequence numbers are the client's command numbers, each
// with the size of the packet that carried it. Latency is how far behind the
// server the newest packet applied was when it arrived; nothing is held back
// for rate (no choke), and nothing is transferred as files. "net_channel"
// prints the figures.
#pragma once

#include "interfaces/iqchannelinfo.h"

#include <array>
#include <cstddef>
#include <deque>

class CHostConsole;

class CHostClientChannel final : public IQChannelInfo
{
public:
	// Packets and commands kept, a power of two.
	static constexpr int KEPT_RECORDS = 1024;

	// A new connection: nothing sent or received; the server's tick length.
	void Reset(double flTickInterval);

	// The server sent the snapshot of its tick, lost on the way or not.
	void SnapshotSent(int nTick, bool bLost);
	// The client applied the snapshot of that tick.
	void SnapshotApplied(int nTick, int nBytes);
	// Bytes of a kind delivered with the newest snapshot received.
	void AddContent(int nKind, int nBytes);
	// The commands nFirst .. nLast went out in one packet of that size (or
	// were written and held back), at the client's clock time.
	void CommandsWritten(int nFirst, int nLast, int nBytes, bool bSent, double flTime);
	void SetLatency(float flSeconds) { m_flLatency = flSeconds; }

	float GetAvgLatency(int flow) const override;
	float GetAvgLoss(int flow) const override;
	float AverageChoke(int) const override { return 0.0f; }
	float BytesPerSecond(int flow) const override;
	float PacketsPerSecond(int flow) const override;
	int NewestSequence(int flow) const override;
	int RecentPacketCount() const override;
	int PacketContentBytes(int nSequence, int nKind) const override;
	int CommandPacketBytes(int nCommand) const override;
	bool WasCommandSent(int nCommand) const override;
	bool TransferProgress(int nStream, int &nReceived, int &nTotal) const override;

private:
	struct IncomingRecord_t
	{
		int m_nSequence = 0;
		bool m_bLost = false;
		bool m_bReceived = false;
		std::array<int, CHANNEL_CONTENT_KINDS> m_nBytes{};
	};
	struct CommandRecord_t
	{
		int m_nCommand = 0;
		int m_nPacketBytes = 0;
		bool m_bSent = false;
	};
	struct OutgoingPacket_t
	{
		double m_flTime;
		int m_nBytes;
	};

	IncomingRecord_t &Incoming(int nSequence)
	{
		return m_Incoming[static_cast<std::size_t>(nSequence & (KEPT_RECORDS - 1))];
	}
	const IncomingRecord_t *FindIncoming(int nSequence) const;
	const CommandRecord_t *FindCommand(int nCommand) const;
	// The oldest sequence number of the last second, up to the newest received.
	int WindowStart() const;

	std::array<IncomingRecord_t, KEPT_RECORDS> m_Incoming{};
	std::array<CommandRecord_t, KEPT_RECORDS> m_Commands{};
	std::deque<OutgoingPacket_t> m_OutgoingPackets;
	int m_nNewestReceived = 0;
	int m_nNewestCommand = 0;
	double m_flTickInterval = 0.015;
	float m_flLatency = 0.0f;
};

// The host's one local client connection.
CHostClientChannel &HostClientChannel();

// "net_channel": the local connection's figures as the client library reads them.
void RegisterClientChannelCommand(CHostConsole &console);

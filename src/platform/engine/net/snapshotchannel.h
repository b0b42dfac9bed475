// CSnapshotChannel: the snapshot traffic between the server and the client
// library of the host, with the network's delay and loss simulated. The
// host's frame drives it: SendTick after each server tick encodes the tick's
// snapshot for the client and puts it on its way (or loses it); Deliver at a
// client frame applies every packet due by then to the client's entities and
// acknowledges it; a refused packet makes the next one a full update. With
// verification on, the host decodes every delivered packet itself and checks
// the values against the server's, as quantised when they were sent.
#pragma once

#include "engine/net/snapshotformat.h"
#include "engine/net/tempentityplayer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

class CNetClassTable;
class CSnapshotReader;
class CSnapshotVerifier;
class CSnapshotWriter;
struct ClientClassRegistration;
struct SnapshotExpectation;

struct SnapshotChannelSettings
{
	int m_nDelayTicks = 0;	// server ticks between sending and delivery
	int m_nLossPercent = 0; // share of packets lost, 0..100
	uint32_t m_nSeed = 1;	// seed of the loss draws
};

struct SnapshotStats
{
	int64_t m_nPackets = 0; // sent, lost ones included
	int64_t m_nBytes = 0;
	int64_t m_nFullUpdates = 0;
	int64_t m_nRefusals = 0;
	int64_t m_nLost = 0;
	int64_t m_nDelivered = 0;
};

class CSnapshotChannel
{
public:
	explicit CSnapshotChannel(const SnapshotChannelSettings &settings = {});
	~CSnapshotChannel();
	CSnapshotChannel(const CSnapshotChannel &) = delete;
	CSnapshotChannel &operator=(const CSnapshotChannel &) = delete;

	// Pairs the server's classes with the client's (mismatches reported once)
	// for the client of that slot (-1: as every client would receive); what
	// was bound before is released and the next packet is a full update.
	void Bind(const ClassTableRegistration *pServerClasses, const ClientClassRegistration *pClientClasses, int client);
	// Releases the client's entities and drops the packets on their way.
	void Unbind();
	bool IsBound() const { return m_pClasses != nullptr; }

	// After the server's tick: the tick's snapshot of those entities (every
	// networked entity of the server, in edict index order, each marked
	// whether the client's transmit set holds it), and the newest of the
	// client's user commands the server had run by then.
	void SendTick(int tick, const std::vector<SnapshotSource> &sources, int acknowledgedCommand = 0);
	// At a client frame: applies the packets due by that server tick, oldest
	// first, telling beforeApply each packet's server tick before it is read
	// (the client decodes its times against that tick); answers how many were applied.
	using PacketTickListener = std::function<void(int packetTick)>;
	int Deliver(int tick, const PacketTickListener &beforeApply = nullptr);

	// What the client's prediction learns from the packets: the command the
	// newest packet due by that tick acknowledges (-1 when none is due), and
	// the tick and acknowledged command of the newest packet applied.
	int AcknowledgedCommandDue(int tick) const;
	// The server tick of the newest packet due by that tick; -1 when none is due.
	int NewestTickDue(int tick) const;
	int LastAppliedTick() const { return m_nLastAppliedTick; }
	int LastAppliedAcknowledgement() const { return m_nLastAppliedAck; }

	// Told of each packet as it is sent (its tick, whether it was lost on the
	// way) and as the client applies it (its tick and size in bytes).
	using PacketSentListener = std::function<void(int tick, bool bLost)>;
	using PacketAppliedListener = std::function<void(int tick, int nBytes)>;
	void SetPacketListeners(PacketSentListener sent, PacketAppliedListener applied)
	{
		m_PacketSent = std::move(sent);
		m_PacketApplied = std::move(applied);
	}

	void SetVerify(bool bVerify);
	bool IsVerifying() const { return m_bVerify; }
	// Values found differing from the server's by verification so far.
	int64_t Mismatches() const;
	const SnapshotStats &Stats() const { return m_Stats; }
	const SnapshotChannelSettings &Settings() const { return m_Settings; }
	// The client side, for its entities; null while unbound.
	const CSnapshotReader *Reader() const { return m_pReader.get(); }

	// Temporary entities: one the server plays back for the client at server
	// time flNow waits flDelay, then plays into its client class's event object.
	bool QueueTempEntity(const SendPropTable &table, const void *pSender, float flDelay, float flNow)
	{
		return m_TempEntities.Queue(table, pSender, flDelay, flNow);
	}
	int PlayTempEntities(float flNow) { return m_TempEntities.Play(flNow); }

private:
	struct Packet;

	// The server's values of the entities sent at tick, for verification.
	std::unique_ptr<SnapshotExpectation> Expect(int tick, const std::vector<SnapshotSource> &sources) const;

	SnapshotChannelSettings m_Settings;
	std::mt19937 m_Random;
	SnapshotStats m_Stats;
	bool m_bVerify = false;
	int64_t m_nVerifiedMismatches = 0;
	int m_nClient = -1;
	std::unique_ptr<CNetClassTable> m_pClasses;
	std::unique_ptr<CSnapshotWriter> m_pWriter;
	std::unique_ptr<CSnapshotReader> m_pReader;
	std::unique_ptr<CSnapshotVerifier> m_pVerifier;
	std::deque<std::unique_ptr<Packet>> m_InFlight;
	int m_nLastAppliedTick = 0;
	int m_nLastAppliedAck = 0;
	CTempEntityPlayer m_TempEntities;
	PacketSentListener m_PacketSent;
	PacketAppliedListener m_PacketApplied;
};

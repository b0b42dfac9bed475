// CSnapshotWriter: the server side of one client's snapshot traffic. After
// each tick it encodes the entities of the client's transmit set and writes
// the packet that brings the client from the last snapshot it acknowledged to
// this tick: entities that enter, with all their values; entities sent before
// and now, with the values changed since the acknowledged tick; entities that
// leave the set or are deleted, also once they have left it (the client holds
// them dormant until told). Without an acknowledged snapshot it still
// holds (or when asked) it writes a full update.
#pragma once

#include "engine/net/entityencoding.h"
#include "engine/net/snapshotformat.h"

#include <cstdint>
#include <deque>
#include <vector>

class CNetClassTable;
class CBitWriter;

class CSnapshotWriter
{
public:
	// Encodes for that client slot (-1: as every client would receive it).
	CSnapshotWriter(const CNetClassTable &classes, int client);

	// The packet of tick: bytes and bit count; tells whether it is a full update.
	// Sources are in edict index order, one per networked entity of the server;
	// an entity sent before and not marked changed is not encoded again.
	void WritePacket(int tick, const std::vector<SnapshotSource> &sources, std::vector<uint8_t> &packet, int &nBits,
					 bool &bFullUpdate);
	// The client holds the snapshot of that tick: later packets are taken against it.
	void Acknowledge(int tick);
	// The next packet is a full update.
	void RequestFullUpdate() { m_bFullUpdateRequested = true; }

	// The values of the entity of that index as last encoded; null when it is not sent.
	const CEncodedEntity *EncodedEntity(int index) const;

private:
	struct EntityState
	{
		int m_iSerial = -1;
		int m_iClass = -1;
		// Changed while not sent: its values no longer hold.
		bool m_bStale = true;
		CEncodedEntity m_Values;
	};
	// The entities a packet sent, as (index << 32 | class << 16 | serial), in
	// index order, and those the client holds dormant once it has the packet:
	// they left the transmit set and were not deleted since.
	struct SentSet
	{
		int m_nTick;
		std::vector<uint64_t> m_Entities;
		std::vector<uint64_t> m_Dormant;
	};

	// The entities the client holds dormant after a packet from pFrom to now.
	std::vector<uint64_t> DormantAfter(const SentSet &now, const SentSet *pFrom) const;
	bool WriteBody(const SentSet &now, const SentSet *pFrom, CBitWriter &writer) const;
	void WriteDormantDeletes(const SentSet &from, CBitWriter &writer) const;
	void WriteEnter(int index, CBitWriter &writer) const;
	void WriteValues(const EntityState &state, int nSinceTick, CBitWriter &writer) const;
	const SentSet *FindSent(int tick) const;

	const CNetClassTable &m_Classes;
	int m_nClient;
	std::vector<EntityState> m_Entities;
	std::deque<SentSet> m_Sent;
	// This tick's key of every networked entity of the server, sent or not (0 for none).
	std::vector<uint64_t> m_LiveKeys;
	int m_nAckedTick = -1;
	bool m_bFullUpdateRequested = true;
	std::vector<uint8_t> m_Buffer;
	// What the entities' values are written into before each is kept.
	std::vector<uint32_t> m_Scratch;
};

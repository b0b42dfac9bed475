// CSnapshotReader: the client side of the snapshot traffic. It checks a whole
// packet before it touches an entity, then brings the client's entities to the
// packet's tick: an entering entity is made through its client class (or, held
// already, updated), and each entering or updated entity gets PreDataUpdate and
// its values through the receive proxies at GetDataTableBasePtr; once every
// record of the packet is stored, each of them gets PostDataUpdate and, when it
// starts being sent, NotifyShouldTransmit, in record order (so an entity's
// update sees every other entity of the packet); a leaving entity is told it is
// no longer sent; a deleted one is released.
#pragma once

#include "engine/net/snapshotparser.h"
#include "interfaces/iclientnetworkable.h"

#include <cstdint>
#include <string>
#include <vector>

class IClientNetworkable;
class CNetClassTable;

enum SnapshotReadResult
{
	SNAPSHOT_APPLIED,
	SNAPSHOT_STALE,	  // not newer than the snapshot held: ignored
	SNAPSHOT_REFUSED, // not a packet the client can take: a full update must follow
};

class CSnapshotReader
{
public:
	explicit CSnapshotReader(const CNetClassTable &classes);
	// Releases every client entity it made.
	~CSnapshotReader();
	CSnapshotReader(const CSnapshotReader &) = delete;
	CSnapshotReader &operator=(const CSnapshotReader &) = delete;

	// A refused packet prints one line with its reason and changes nothing.
	SnapshotReadResult ReadPacket(const uint8_t *pData, int nBytes, int nBits);
	// The tick of the last packet applied; -1 before the first.
	int LastTick() const { return m_nLastTick; }
	// The client entity of a slot; null when none was made there.
	IClientNetworkable *Networkable(int index) const;
	const std::vector<KnownEntity> &Known() const { return m_Known; }
	// Releases every client entity and forgets the snapshot held.
	void ReleaseAll();

private:
	struct ClientEntity
	{
		IClientNetworkable *m_pNetworkable = nullptr;
		bool m_bDormant = false;
	};
	// Raised each time a slot's entity is released: a pending update made before
	// the release is not told, even to a new entity at the same address.

	// A checked packet with its bytes, to read the values from.
	struct Packet
	{
		const ParsedSnapshot &m_Parsed;
		const uint8_t *m_pData;
		int m_nBytes;
		int m_nBits;
	};

	// An entity of the packet whose update is told after the packet's values are stored.
	struct PendingPostUpdate_t
	{
		int m_iIndex;
		unsigned m_nReleases;
		IClientNetworkable *m_pNetworkable;
		DataUpdateType_t m_UpdateType;
		bool m_bStartsTransmit;
	};

	void Apply(const Packet &packet);
	void RunPendingPostUpdates();
	void Enter(const ParsedRecord &record, const Packet &packet);
	void Update(const ParsedRecord &record, const Packet &packet);
	void StoreValues(const ParsedRecord &record, const Packet &packet, IClientNetworkable &networkable) const;
	void Release(int index);

	const CNetClassTable &m_Classes;
	std::vector<KnownEntity> m_Known;
	std::vector<ClientEntity> m_Entities;
	std::vector<unsigned> m_SlotReleases;
	int m_nLastTick = -1;
	ParsedSnapshot m_Parsed; // the packet being read, kept for its capacity
	std::vector<PendingPostUpdate_t> m_PendingPostUpdates;
};

/*
 * Applies snapshot packets to the client's entity objects, which it creates, updates, marks
 * dormant and releases by slot. ReadPacket drops stale packets and has the whole packet parsed
 * before Apply changes anything, so a refusal leaves the client's state intact. Apply runs the
 * records in order while Enter and Update store values and queue a notice for each object; the
 * notices go out once the last record is done. The known slots and entity slots share an index and
 * must change together, since the known slots tell the parser which class an update has.
 */
#include "engine/net/snapshotreader.h"

#include "engine/net/netclasses.h"
#include "engine/net/valuestore.h"
#include "interfaces/clientclass.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/recvtable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

CSnapshotReader::CSnapshotReader(const CNetClassTable &classes)
	: m_Classes(classes), m_Known(SNAPSHOT_MAX_ENTITIES), m_Entities(SNAPSHOT_MAX_ENTITIES),
	  m_SlotReleases(SNAPSHOT_MAX_ENTITIES, 0)
{
}

CSnapshotReader::~CSnapshotReader()
{
	ReleaseAll();
}

IClientNetworkable *CSnapshotReader::Networkable(int index) const
{
	return index >= 0 && index < SNAPSHOT_MAX_ENTITIES ? m_Entities[static_cast<size_t>(index)].m_pNetworkable
													   : nullptr;
}

void CSnapshotReader::ReleaseAll()
{
	for (int i = 0; i < SNAPSHOT_MAX_ENTITIES; ++i)
		Release(i);
	// With no tick held, deltas are refused until a full update arrives.
	m_nLastTick = -1;
}

void CSnapshotReader::Release(int index)
{
	ClientEntity &entity = m_Entities[static_cast<size_t>(index)];
	IClientNetworkable *pNetworkable = entity.m_pNetworkable;
	// The slot is emptied before the object is told to release, so a lookup made during that call
	// no longer finds it. The raised release count also voids notices still queued for the slot.
	entity = ClientEntity();
	++m_SlotReleases[static_cast<size_t>(index)];
	m_Known[static_cast<size_t>(index)] = KnownEntity();
	if (pNetworkable)
		pNetworkable->Release();
}

SnapshotReadResult CSnapshotReader::ReadPacket(const uint8_t *pData, int nBytes, int nBits)
{
	// An older packet than the one held is not read: it was taken against another state.
	CBitReader header("snapshot header", pData, nBytes, nBits);
	// A separate reader peeks at the tick, since the parser starts again from the first bit. An
	// equal tick is stale too, so a repeated packet is applied once.
	int nTick = static_cast<int>(header.ReadUnsignedBits(SNAPSHOT_TICK_BITS));
	if (!header.IsOverflowed() && nTick <= m_nLastTick)
		return SNAPSHOT_STALE;
	ParsedSnapshot &parsed = m_Parsed;
	std::string reason;
	if (!ParseSnapshot(m_Classes, m_Known, pData, nBytes, nBits, parsed, reason))
	{
		Warning("net: snapshot refused: %s\n", reason.c_str());
		return SNAPSHOT_REFUSED;
	}
	// A delta may start from the held tick or an older one: holding 105, a delta from 103 is
	// applied, while one from 107 is refused because it assumes changes the client never got.
	if (!parsed.m_bFullUpdate && (m_nLastTick < 0 || parsed.m_nFromTick > m_nLastTick))
	{
		Warning("net: snapshot refused: delta from tick %d, which the client does not hold\n", parsed.m_nFromTick);
		return SNAPSHOT_REFUSED;
	}
	Apply({parsed, pData, nBytes, nBits});
	m_nLastTick = parsed.m_nTick;
	return SNAPSHOT_APPLIED;
}

void CSnapshotReader::Apply(const Packet &packet)
{
	const ParsedSnapshot &parsed = packet.m_Parsed;
	if (parsed.m_bFullUpdate)
	{
		// Entities the full update does not enter as they are held are gone.
		std::vector<bool> bKept(SNAPSHOT_MAX_ENTITIES, false);
		for (const ParsedRecord &record : parsed.m_Records)
		{
			const KnownEntity &known = m_Known[static_cast<size_t>(record.m_iIndex)];
			// The serial must match as well as the class, as an index can be reused by another
			// entity. A kept object is not recreated; Enter treats its record as an update.
			if (record.m_Op == SNAPSHOT_ENTER && known.m_iSerial == record.m_iSerial && known.m_iClass == record.m_iClass)
				bKept[static_cast<size_t>(record.m_iIndex)] = true;
		}
		for (int i = 0; i < SNAPSHOT_MAX_ENTITIES; ++i)
		{
			if (!bKept[static_cast<size_t>(i)])
				Release(i);
		}
	}
	for (const ParsedRecord &record : parsed.m_Records)
	{
		const size_t index = static_cast<size_t>(record.m_iIndex);
		// A leave or delete naming another serial than the slot holds is ignored, so it cannot
		// touch the slot's present entity.
		bool bHeld = m_Known[index].m_iClass >= 0 && m_Known[index].m_iSerial == record.m_iSerial;
		ClientEntity &entity = m_Entities[index];
		switch (record.m_Op)
		{
		case SNAPSHOT_ENTER:
			Enter(record, packet);
			break;
		case SNAPSHOT_UPDATE:
			Update(record, packet);
			break;
		case SNAPSHOT_LEAVE:
			if (bHeld && entity.m_pNetworkable && !entity.m_bDormant)
			{
				// The object and its known slot remain, so a later update can wake it. The dormant
				// check above keeps a repeated leave from notifying twice.
				entity.m_bDormant = true;
				entity.m_pNetworkable->NotifyShouldTransmit(TRANSMIT_STOPS);
			}
			break;
		case SNAPSHOT_DELETE:
			if (bHeld)
				Release(record.m_iIndex);
			break;
		}
	}
	// Runs last so that an object reacting to its new data finds the values of the packet's other
	// entities already stored.
	RunPendingPostUpdates();
}

void CSnapshotReader::RunPendingPostUpdates()
{
	// A notice queued at release count 4 is skipped if a later record released the slot and made
	// it 5; its object pointer must not be used then.
	for (const PendingPostUpdate_t &pending : m_PendingPostUpdates)
	{
		// Released by a later record of the packet: nothing to tell.
		if (m_SlotReleases[static_cast<size_t>(pending.m_iIndex)] != pending.m_nReleases)
			continue;
		pending.m_pNetworkable->PostDataUpdate(pending.m_UpdateType);
		if (pending.m_bStartsTransmit)
			pending.m_pNetworkable->NotifyShouldTransmit(TRANSMIT_STARTS);
	}
	m_PendingPostUpdates.clear();
}

void CSnapshotReader::Enter(const ParsedRecord &record, const Packet &packet)
{
	const size_t index = static_cast<size_t>(record.m_iIndex);
	KnownEntity &known = m_Known[index];
	// An entity held without an object does not take this path, so its creation is tried again.
	if (known.m_iSerial == record.m_iSerial && known.m_iClass == record.m_iClass && m_Entities[index].m_pNetworkable)
	{
		Update(record, packet);
		return;
	}
	// Must come before the slot is filled, because Release clears it, and before the notice below
	// copies the release count.
	Release(record.m_iIndex);
	known = {record.m_iSerial, record.m_iClass};
	const ClientClassRegistration *pClientClass = m_Classes.Class(record.m_iClass).m_pClientClass;
	IClientNetworkable *pNetworkable = pClientClass && pClientClass->m_pCreateFn
										   ? pClientClass->m_pCreateFn(record.m_iIndex, record.m_iSerial)
										   : nullptr;
	// The slot stays known without an object, so later updates can still be parsed with the right
	// class; their values are dropped.
	if (!pNetworkable)
		return;
	m_Entities[index].m_pNetworkable = pNetworkable;
	pNetworkable->PreDataUpdate(DATA_UPDATE_CREATED);
	StoreValues(record, packet, *pNetworkable);
	m_PendingPostUpdates.push_back({record.m_iIndex, m_SlotReleases[index], pNetworkable, DATA_UPDATE_CREATED, true});
}

void CSnapshotReader::Update(const ParsedRecord &record, const Packet &packet)
{
	ClientEntity &entity = m_Entities[static_cast<size_t>(record.m_iIndex)];
	IClientNetworkable *pNetworkable = entity.m_pNetworkable;
	if (!pNetworkable)
		return;
	pNetworkable->PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	StoreValues(record, packet, *pNetworkable);
	// The dormant flag goes into the notice before it is cleared, so an entity that was dormant is
	// told that transmission starts again.
	m_PendingPostUpdates.push_back({record.m_iIndex, m_SlotReleases[static_cast<size_t>(record.m_iIndex)], pNetworkable,
									DATA_UPDATE_DATATABLE_CHANGED, entity.m_bDormant});
	entity.m_bDormant = false;
}

void CSnapshotReader::StoreValues(const ParsedRecord &record, const Packet &packet,
								  IClientNetworkable &networkable) const
{
	// Without a base address nothing is stored, yet the caller still queues its notice.
	void *pBase = networkable.GetDataTableBasePtr();
	if (!pBase)
		return;
	// The reader spans the whole packet because the noted start bits count from the packet's
	// beginning.
	CBitReader reader("snapshot", packet.m_pData, packet.m_nBytes, packet.m_nBits);
	StoreEntityValues(m_Classes.Class(record.m_iClass), packet.m_Parsed.m_Values.data() + record.m_iFirstValue,
					  record.m_nValues, reader, pBase, record.m_iIndex);
}

/*
 * Encodes one client's entities each tick and writes the packet as the difference between two
 * sorted key lists: what an acknowledged packet sent and what this one sends. WritePacket
 * refreshes m_LiveKeys and the encoded values first, because the later steps use them to tell an
 * entity that merely left the set from one that is gone. Each packet's set is kept in m_Sent;
 * Acknowledge drops those before the confirmed tick, and the next delta is taken against the set
 * of exactly that tick.
 */
#include "engine/net/snapshotwriter.h"

#include "engine/net/netclasses.h"
#include "ostrum1/network/bitbuf.h"

#include <algorithm>
#include <iterator>

namespace
{
// Snapshots kept for deltas; an acknowledgement older than these brings a full update.
constexpr size_t MAX_SENT_SETS = 256;
constexpr size_t FIRST_BUFFER_BYTES = 64 * 1024;
// A packet never grows past this; what does not fit is left for a later packet.
constexpr size_t MAX_BUFFER_BYTES = 64 * 1024 * 1024;

// The index is in the top half, so sorting keys sorts them by slot, and equal keys mean the same
// slot, class and serial. Index 5, class 3, serial 2 gives 0x0000000500030002. A class id must fit
// 16 bits or it would run into the index.
uint64_t EntityKey(int index, int iClass, int serial)
{
	return static_cast<uint64_t>(index) << 32 | static_cast<uint64_t>(iClass) << 16 |
		   static_cast<uint64_t>(serial & SNAPSHOT_SERIAL_MASK);
}

int KeyIndex(uint64_t key)
{
	return static_cast<int>(key >> 32);
}

int KeySerial(uint64_t key)
{
	return static_cast<int>(key & SNAPSHOT_SERIAL_MASK);
}

// The continue bit, the operation, the index and the serial, as one field.
void WriteHeader(CBitWriter &writer, SnapshotOp op, int index, int serial)
{
	// Bit 0 is the continue bit, set for every record; the single 0 bit that WriteBody adds at the
	// end stops the list. The shifts stack the other fields above it, and together they must fit
	// the 32-bit field.
	constexpr int INDEX_SHIFT = 1 + SNAPSHOT_OP_BITS;
	constexpr int SERIAL_SHIFT = INDEX_SHIFT + SNAPSHOT_INDEX_BITS;
	uint32_t field = 1u | static_cast<uint32_t>(op) << 1 |
					 (static_cast<uint32_t>(index) & (SNAPSHOT_MAX_ENTITIES - 1)) << INDEX_SHIFT |
					 static_cast<uint32_t>(serial & SNAPSHOT_SERIAL_MASK) << SERIAL_SHIFT;
	writer.WriteUnsignedBits(field, SERIAL_SHIFT + SNAPSHOT_SERIAL_BITS);
}
} // namespace

CSnapshotWriter::CSnapshotWriter(const CNetClassTable &classes, int client)
	: m_Classes(classes), m_nClient(client), m_Entities(SNAPSHOT_MAX_ENTITIES), m_Buffer(FIRST_BUFFER_BYTES)
{
}

const CEncodedEntity *CSnapshotWriter::EncodedEntity(int index) const
{
	if (index < 0 || index >= SNAPSHOT_MAX_ENTITIES || m_Entities[static_cast<size_t>(index)].m_iClass < 0)
		return nullptr;
	return &m_Entities[static_cast<size_t>(index)].m_Values;
}

void CSnapshotWriter::Acknowledge(int tick)
{
	// A late or repeated acknowledgement is ignored, so the base of later deltas never moves back.
	if (tick <= m_nAckedTick)
		return;
	m_nAckedTick = tick;
	// Sets are kept in the order they were sent, so the older ones are at the front. The set of
	// the acknowledged tick itself stays, as the next delta is taken from it.
	while (!m_Sent.empty() && m_Sent.front().m_nTick < tick)
		m_Sent.pop_front();
}

const CSnapshotWriter::SentSet *CSnapshotWriter::FindSent(int tick) const
{
	for (const SentSet &sent : m_Sent)
	{
		if (sent.m_nTick == tick)
			return &sent;
	}
	return nullptr;
}

void CSnapshotWriter::WritePacket(int tick, const std::vector<SnapshotSource> &sources, std::vector<uint8_t> &packet,
								  int &nBits, bool &bFullUpdate)
{
	// Encode this tick's values of every entity sent; an entity new in its slot starts afresh.
	SentSet now{tick, {}, {}};
	// Cleared each tick, so a slot that no source names reads 0 and the entity the client held
	// there counts as gone.
	m_LiveKeys.assign(SNAPSHOT_MAX_ENTITIES, 0);
	// Neighbouring entities are mostly of one class: its id is looked up once for them.
	const ClassTableRegistration *pLastClass = nullptr;
	int iLastClass = -1;
	for (const SnapshotSource &source : sources)
	{
		if (source.m_pClass != pLastClass)
		{
			pLastClass = source.m_pClass;
			iLastClass = m_Classes.FindClassID(pLastClass);
		}
		int iClass = iLastClass;
		if (iClass < 0 || source.m_iIndex < 0 || source.m_iIndex >= SNAPSHOT_MAX_ENTITIES)
			continue;
		uint64_t key = EntityKey(source.m_iIndex, iClass, source.m_iSerial);
		// Stored before the transmit test: an entity that exists but is not sent must count as
		// live, or the client would be told to delete it instead of keeping it dormant.
		m_LiveKeys[static_cast<size_t>(source.m_iIndex)] = key;
		EntityState &state = m_Entities[static_cast<size_t>(source.m_iIndex)];
		if (!source.m_bTransmit)
		{
			// Its values are encoded afresh when it is sent again.
			state.m_bStale = state.m_bStale || source.m_bChanged;
			continue;
		}
		int serial = source.m_iSerial & SNAPSHOT_SERIAL_MASK;
		// A reused slot shows as another serial or class. The serial is compared masked, in the
		// form it is stored and sent.
		bool bNew = state.m_iSerial != serial || state.m_iClass != iClass;
		if (bNew || source.m_bChanged || state.m_bStale)
		{
			state.m_iSerial = serial;
			state.m_iClass = iClass;
			state.m_bStale = false;
			state.m_Values.Encode(*m_Classes.Class(iClass).m_pPlan, source.m_pObject, m_nClient, tick, bNew, m_Scratch);
		}
		now.m_Entities.push_back(key);
	}
	// The merge in WriteBody and the binary search in DormantAfter both need sorted keys. Sources
	// normally arrive in index order, so the check usually saves the sort.
	if (!std::is_sorted(now.m_Entities.begin(), now.m_Entities.end()))
		std::sort(now.m_Entities.begin(), now.m_Entities.end());

	// No base means a full update: one was requested, nothing is acknowledged yet, or the
	// acknowledged set is no longer kept.
	const SentSet *pFrom = m_bFullUpdateRequested ? nullptr : FindSent(m_nAckedTick);
	bFullUpdate = pFrom == nullptr;
	now.m_Dormant = DormantAfter(now, pFrom);
	for (;;)
	{
		// Each try writes the whole body again from its first bit, in a buffer twice as large: 64
		// KiB, 128 KiB and so on. Running out of room is an expected result here, so the writer
		// must not assert on it. The grown buffer is kept for later packets.
		CBitWriter writer("snapshot", m_Buffer.data(), static_cast<int>(m_Buffer.size()));
		writer.SetAssertOnOverflow(false);
		bool bWritten = WriteBody(now, pFrom, writer);
		if (bWritten || m_Buffer.size() >= MAX_BUFFER_BYTES)
		{
			nBits = bWritten ? writer.GetNumBitsWritten() : 0;
			packet.assign(m_Buffer.begin(), m_Buffer.begin() + (nBits + 7) / 8);
			break;
		}
		m_Buffer.resize(m_Buffer.size() * 2);
	}
	m_bFullUpdateRequested = false;
	m_Sent.push_back(std::move(now));
	if (m_Sent.size() > MAX_SENT_SETS)
		m_Sent.pop_front();
}

std::vector<uint64_t> CSnapshotWriter::DormantAfter(const SentSet &now, const SentSet *pFrom) const
{
	// A full update leaves the client nothing it is not sent.
	std::vector<uint64_t> dormant;
	if (!pFrom)
		return dormant;
	// An entity is dormant after this packet if the server still has that same entity and the
	// packet does not send it. Candidates are those dormant at the base and those the base sent,
	// so one that enters again or is deleted drops out.
	const auto stillHeld = [this, &now](uint64_t key) {
		return m_LiveKeys[static_cast<size_t>(KeyIndex(key))] == key &&
			   !std::binary_search(now.m_Entities.begin(), now.m_Entities.end(), key);
	};
	for (const std::vector<uint64_t> *pKeys : {&pFrom->m_Dormant, &pFrom->m_Entities})
		std::copy_if(pKeys->begin(), pKeys->end(), std::back_inserter(dormant), stillHeld);
	std::sort(dormant.begin(), dormant.end());
	return dormant;
}

void CSnapshotWriter::WriteDormantDeletes(const SentSet &from, CBitWriter &writer) const
{
	for (uint64_t key : from.m_Dormant)
	{
		// A different live key means the entity is gone or its slot was reused. The delete is
		// repeated in each packet taken from this base, until a newer acknowledgement moves the
		// base on.
		if (m_LiveKeys[static_cast<size_t>(KeyIndex(key))] != key)
			WriteHeader(writer, SNAPSHOT_DELETE, KeyIndex(key), KeySerial(key));
	}
}

bool CSnapshotWriter::WriteBody(const SentSet &now, const SentSet *pFrom, CBitWriter &writer) const
{
	writer.WriteUnsignedBits(static_cast<unsigned>(now.m_nTick), SNAPSHOT_TICK_BITS);
	writer.WriteBit(pFrom == nullptr);
	if (!pFrom)
	{
		for (uint64_t key : now.m_Entities)
			WriteEnter(KeyIndex(key), writer);
		writer.WriteBit(0);
		return !writer.IsOverflowed();
	}

	writer.WriteUnsignedBits(static_cast<unsigned>(pFrom->m_nTick), SNAPSHOT_TICK_BITS);
	// Dormant entities gone from the server go first: a new entity may enter their slots.
	WriteDormantDeletes(*pFrom, writer);
	const std::vector<uint64_t> &before = pFrom->m_Entities;
	const std::vector<uint64_t> &after = now.m_Entities;
	size_t i = 0;
	size_t j = 0;
	// Merges both lists by slot. A list that has run out reports SNAPSHOT_MAX_ENTITIES, above
	// every real index, so the rest of the other is drained. With slots 2 and 5 before, 5 and 7
	// after: 2 leaves or is deleted, 5 is compared, 7 enters.
	while (i < before.size() || j < after.size())
	{
		int iBefore = i < before.size() ? KeyIndex(before[i]) : SNAPSHOT_MAX_ENTITIES;
		int iAfter = j < after.size() ? KeyIndex(after[j]) : SNAPSHOT_MAX_ENTITIES;
		if (iBefore < iAfter)
		{
			// No longer sent: still there (the same entity), or gone.
			bool bLive = m_LiveKeys[static_cast<size_t>(iBefore)] == before[i];
			WriteHeader(writer, bLive ? SNAPSHOT_LEAVE : SNAPSHOT_DELETE, iBefore, KeySerial(before[i]));
			++i;
		}
		else if (iAfter < iBefore)
		{
			WriteEnter(iAfter, writer);
			++j;
		}
		else
		{
			// The slot is sent both times but holds another entity now: the old one must be
			// deleted before the new one enters.
			if (before[i] != after[j])
			{
				WriteHeader(writer, SNAPSHOT_DELETE, iBefore, KeySerial(before[i]));
				WriteEnter(iAfter, writer);
			}
			else
			{
				const EntityState &state = m_Entities[static_cast<size_t>(iAfter)];
				// Without a change after the base tick the entity gets no record at all, and the
				// client keeps what it has.
				if (state.m_Values.LastChangeTick() > pFrom->m_nTick)
				{
					WriteHeader(writer, SNAPSHOT_UPDATE, iAfter, state.m_iSerial);
					WriteValues(state, pFrom->m_nTick, writer);
				}
			}
			++i;
			++j;
		}
	}
	writer.WriteBit(0);
	return !writer.IsOverflowed();
}

void CSnapshotWriter::WriteEnter(int index, CBitWriter &writer) const
{
	const EntityState &state = m_Entities[static_cast<size_t>(index)];
	WriteHeader(writer, SNAPSHOT_ENTER, index, state.m_iSerial);
	writer.WriteUnsignedBits(static_cast<unsigned>(state.m_iClass), m_Classes.ClassIDBits());
	// A since tick of -1 asks for every value, not just recent changes, because an entering entity
	// may be unknown to the client.
	WriteValues(state, -1, writer);
}

void CSnapshotWriter::WriteValues(const EntityState &state, int nSinceTick, CBitWriter &writer) const
{
	state.m_Values.WriteValues(*m_Classes.Class(state.m_iClass).m_pLayout, nSinceTick, writer);
}

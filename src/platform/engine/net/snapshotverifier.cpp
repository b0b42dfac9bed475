/*
 * Replays each packet into a mirror of raw value bits, then compares the mirror with the values
 * the server encoded for that tick. ParseSnapshot locates every value in the packet; a second
 * reader over the same bytes seeks to each one and copies its bits. The known entities and the
 * mirror are indexed by slot and change together, record by record, so packets must come in the
 * order they were applied.
 */
#include "engine/net/snapshotverifier.h"

#include "engine/net/netclasses.h"
#include "ostrum1/network/bitbuf.h"

#include <cstring>

CSnapshotVerifier::CSnapshotVerifier(const CNetClassTable &classes)
	: m_Classes(classes), m_Known(SNAPSHOT_MAX_ENTITIES), m_Mirror(SNAPSHOT_MAX_ENTITIES)
{
}

int CSnapshotVerifier::Check(const uint8_t *pData, int nBytes, int nBits, const SnapshotExpectation *pExpected)
{
	ParsedSnapshot &parsed = m_Parsed;
	std::string reason;
	// A packet that does not parse also answers 0, so 0 means no difference was found, not that a
	// comparison took place.
	if (!ParseSnapshot(m_Classes, m_Known, pData, nBytes, nBits, parsed, reason))
		return 0;
	if (parsed.m_bFullUpdate)
	{
		m_bSynced = true;
		m_Known.assign(SNAPSHOT_MAX_ENTITIES, KnownEntity());
		m_Mirror.assign(SNAPSHOT_MAX_ENTITIES, MirrorEntity());
	}
	CBitReader reader("snapshot check", pData, nBytes, nBits);
	for (const ParsedRecord &record : parsed.m_Records)
	{
		MirrorEntity &mirror = m_Mirror[static_cast<size_t>(record.m_iIndex)];
		KnownEntity &known = m_Known[static_cast<size_t>(record.m_iIndex)];
		if (record.m_Op == SNAPSHOT_DELETE && known.m_iSerial == record.m_iSerial)
		{
			known = KnownEntity();
			mirror = MirrorEntity();
			continue;
		}
		// With the same serial and class the entity was held already: its bits stay and the
		// record's values overwrite them. Otherwise the slot starts over, with -1 for entries that
		// have no bits yet.
		if (record.m_Op == SNAPSHOT_ENTER && (known.m_iSerial != record.m_iSerial || known.m_iClass != record.m_iClass))
		{
			known = {record.m_iSerial, record.m_iClass};
			size_t nEntries = m_Classes.Class(record.m_iClass).m_pLayout->Entries().size();
			mirror.m_Bits.assign(nEntries, {});
			mirror.m_nBits.assign(nEntries, -1);
		}
		for (int i = 0; i < record.m_nValues; ++i)
		{
			const ParsedValue &value = parsed.m_Values[static_cast<size_t>(record.m_iFirstValue + i)];
			std::vector<uint32_t> &bits = mirror.m_Bits[static_cast<size_t>(value.m_iEntry)];
			// Whole words are zeroed first because the memcmp below compares whole words: a 33-bit
			// value takes two, and the 31 unused bits must not hold leftovers.
			bits.assign(static_cast<size_t>(EncodedWords(value.m_nBits)), 0);
			reader.Seek(value.m_iStartBit);
			reader.ReadRawBits(bits.data(), value.m_nBits);
			mirror.m_nBits[static_cast<size_t>(value.m_iEntry)] = value.m_nBits;
		}
	}

	int nMismatches = 0;
	if (!m_bSynced || !pExpected)
		return 0;
	for (const SnapshotExpectation::Entity &entity : pExpected->m_Entities)
	{
		const KnownEntity &known = m_Known[static_cast<size_t>(entity.m_iIndex)];
		const MirrorEntity &mirror = m_Mirror[static_cast<size_t>(entity.m_iIndex)];
		const std::vector<EncodedEntry> &entries = entity.m_Values.Entries();
		bool bHeld = known.m_iSerial == (entity.m_iSerial & SNAPSHOT_SERIAL_MASK) && known.m_iClass == entity.m_iClass;
		for (size_t i = 0; i < entries.size(); ++i)
		{
			if (entries[i].m_nBits < 0)
				continue;
			// An entity that is not held counts one mismatch for each of its encoded values. The
			// bit counts must agree before memcmp, since they set how many words are compared.
			bool bSame = bHeld && i < mirror.m_nBits.size() && mirror.m_nBits[i] == entries[i].m_nBits &&
						 memcmp(mirror.m_Bits[i].data(), entity.m_Values.Bits(entries[i]),
								static_cast<size_t>(EncodedWords(entries[i].m_nBits)) * sizeof(uint32_t)) == 0;
			nMismatches += bSame ? 0 : 1;
		}
	}
	return nMismatches;
}

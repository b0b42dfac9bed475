// CSnapshotVerifier: the host's own decode of the snapshots it delivers. It
// keeps, per entity, the bits of every value the packets brought, and checks
// them against the server's values of the packet's tick as they were encoded
// when it was sent; each value that differs is a mismatch.
#pragma once

#include "engine/net/entityencoding.h"
#include "engine/net/snapshotparser.h"

#include <cstdint>
#include <map>
#include <vector>

class CNetClassTable;

// The server's encoded values of the entities a packet was taken from.
struct SnapshotExpectation
{
	struct Entity
	{
		int m_iIndex;
		int m_iSerial;
		int m_iClass;
		CEncodedEntity m_Values;
	};
	std::vector<Entity> m_Entities;
};

class CSnapshotVerifier
{
public:
	explicit CSnapshotVerifier(const CNetClassTable &classes);

	// Decodes a packet the client applied and checks the result against the
	// expectation, when there is one; answers the number of values that differ.
	// Until the first full update it only follows (it may have missed values).
	int Check(const uint8_t *pData, int nBytes, int nBits, const SnapshotExpectation *pExpected);

private:
	struct MirrorEntity
	{
		KnownEntity m_Known;
		// Per send-table entry, its last bits, zero-padded to whole words; -1 bits: none yet.
		std::vector<std::vector<uint32_t>> m_Bits;
		std::vector<int> m_nBits;
	};

	const CNetClassTable &m_Classes;
	std::vector<KnownEntity> m_Known;
	std::vector<MirrorEntity> m_Mirror;
	bool m_bSynced = false;
	ParsedSnapshot m_Parsed; // the packet being checked, kept for its capacity
};

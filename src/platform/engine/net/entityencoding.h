// CEncodedEntity: the values of one entity encoded for one client, one region
// of whole 32-bit words per flattened send-table entry, so that the values of
// two ticks compare word by word; each entry remembers the tick it last changed.
#pragma once

#include "engine/network/sendtablelayout.h"

#include <cstdint>
#include <vector>

class CBitWriter;
class CEncodingPlan;

// The 32-bit words an entry of nBits takes.
inline int EncodedWords(int nBits)
{
	return (nBits + 31) / 32;
}

struct EncodedEntry
{
	uint32_t m_iWord = 0; // first word of the entry's bits
	int m_nBits = -1;	  // -1: not sent (its nested table's proxy sent nothing)
	int m_nChangeTick = -1;
};

class CEncodedEntity
{
public:
	// Encodes pObject's values for that client slot (-1: every client) at
	// tick, by its class's plan; entries whose bits differ from the previous
	// encoding, or every entry when bReset, take tick as their change tick.
	// The values are written into scratch first (it grows as needed), so
	// that the caller's one buffer serves every entity it encodes.
	void Encode(const CEncodingPlan &plan, const void *pObject, int client, int tick, bool bReset,
				std::vector<uint32_t> &scratch);

	// Writes the entries changed after nSinceTick (-1: every one sent), each
	// behind a continue bit with its position in the layout, then a stop bit.
	void WriteValues(const CSendTableLayout &layout, int nSinceTick, CBitWriter &writer) const;

	const std::vector<EncodedEntry> &Entries() const { return m_Entries; }
	// The latest change tick of any entry; -1 before the first encoding.
	int LastChangeTick() const { return m_nLastChangeTick; }
	const uint32_t *Bits(const EncodedEntry &entry) const { return m_Words.data() + entry.m_iWord; }

private:
	// Keeps an entry's new bits, and tick as its change tick when they differ from its last (or bReset).
	void Settle(int iEntry, const uint32_t *pBits, int nBits, int tick, bool bReset);
	// The entries of a nested table not sent are not sent; answers the table's last step.
	size_t LeaveOut(const CEncodingPlan &plan, size_t iTableStep, int tick, bool bReset);

	// The plan the entries were laid out by: the class last encoded.
	const CEncodingPlan *m_pPlan = nullptr;
	std::vector<uint32_t> m_Words;
	std::vector<EncodedEntry> m_Entries;
	int m_nLastChangeTick = -1;
};

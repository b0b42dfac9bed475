// CEdictBitVec: one bit per edict slot (0 .. MAX_EDICTS-1), the engine's set of
// entities sent to a client.
#pragma once

#include "interfaces/edict.h"

#include <cstdint>

class CEdictBitVec
{
public:
	static constexpr int NUM_WORDS = MAX_EDICTS / 32;

	void ClearAll()
	{
		for (uint32_t &word : m_Words)
			word = 0;
	}
	void Set(int bit) { m_Words[bit >> 5] |= 1u << (bit & 31); }
	void Clear(int bit) { m_Words[bit >> 5] &= ~(1u << (bit & 31)); }
	bool IsBitSet(int bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }

private:
	uint32_t m_Words[NUM_WORDS] = {};
};

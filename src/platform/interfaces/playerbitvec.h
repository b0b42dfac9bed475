// CPlayerBitVec: one bit per player slot as the engine exchanges player sets
// with the game: 8 words of 32 bits; bit n stands for the player of entity
// index n + 1.
#pragma once

#include <cstdint>

class CPlayerBitVec
{
public:
	static constexpr int NUM_BITS = 256;
	static constexpr int NUM_WORDS = NUM_BITS / 32;

	void ClearAll()
	{
		for (uint32_t &word : m_Words)
			word = 0;
	}
	void Set(int bit) { m_Words[bit >> 5] |= 1u << (bit & 31); }
	void Clear(int bit) { m_Words[bit >> 5] &= ~(1u << (bit & 31)); }
	bool IsBitSet(int bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }
	uint32_t GetWord(int word) const { return m_Words[word]; }

private:
	uint32_t m_Words[NUM_WORDS] = {};
};

// CFixedBitVec: a set of NUM_BITS bits kept in 32-bit words, bit n in word n / 32,
// the form in which the engine and the game exchange sets of slots.
#pragma once

#include <cstdint>

template <int BITS> class CFixedBitVec
{
public:
	static constexpr int NUM_BITS = BITS;
	static constexpr int NUM_WORDS = BITS / 32;
	static_assert(BITS > 0 && BITS % 32 == 0, "a whole number of words");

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

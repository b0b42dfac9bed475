// CGrowableBitVector: a resizable set of up to 65535 bits kept in 32-bit words,
// the first word inline so small sets need no heap block.
#pragma once

#include <cstdint>

class CGrowableBitVector
{
public:
	CGrowableBitVector() = default;
	~CGrowableBitVector();
	CGrowableBitVector(const CGrowableBitVector &) = delete;
	CGrowableBitVector &operator=(const CGrowableBitVector &) = delete;

	// Bits that come into use by growing read as zero; shrinking keeps the words'
	// upper bits as they were until they come back into use.
	void Resize(uint16_t nBits);
	// Frees a heap block of words and leaves the vector without storage.
	void FreeWords();

	int GetNumBits() const { return m_nBits; }
	int GetNumWords() const { return m_nWords; }
	// Bit k is bit (k mod 32) of word (k div 32); null when there are no words.
	uint32_t *Base() { return m_pWords; }
	const uint32_t *Base() const { return m_pWords; }

	bool IsBitSet(int iBit) const { return (m_pWords[iBit >> 5] >> (iBit & 31)) & 1u; }
	void Set(int iBit) { m_pWords[iBit >> 5] |= 1u << (iBit & 31); }
	void Clear(int iBit) { m_pWords[iBit >> 5] &= ~(1u << (iBit & 31)); }

private:
	void ReallocWords(int nWords);
	void ClearFromBit(int iWord, int iBit);

	uint16_t m_nBits = 0;
	uint16_t m_nWords = 0;
	uint32_t m_InlineWord = 0;
	uint32_t *m_pWords = nullptr;
};

/*
 * Keeps the word storage in step with the requested bit count and zeroes bits as growth brings
 * them into use. Resize leaves changes of storage to ReallocWords and stale upper bits to
 * ClearFromBit, and stores the new counts last because ReallocWords tells the current storage by
 * the old m_nWords.
 */
#include "ostrum1/containers/growablebitvector.h"

#include "ostrum0/memalloc.h"

#include <cstring>

CGrowableBitVector::~CGrowableBitVector()
{
	FreeWords();
}

void CGrowableBitVector::FreeWords()
{
	// A single word lives in m_InlineWord inside this object, which must not reach the allocator.
	if (m_nWords >= 2)
		MemAlloc_Free(m_pWords);
	m_pWords = nullptr;
	m_nWords = 0;
}

// Clears the bits of one word from bit iBit of the whole vector upwards.
void CGrowableBitVector::ClearFromBit(int iWord, int iBit)
{
	// 32 means the old size filled the word, so nothing is cleared.
	int iFirst = iBit - iWord * 32;
	if (iFirst <= 0)
		m_pWords[iWord] = 0;
	else if (iFirst < 32)
		m_pWords[iWord] &= (1u << iFirst) - 1u;
}

void CGrowableBitVector::Resize(uint16_t nBits)
{
	int nWords = (nBits + 31) / 32;
	int nOldBits = m_nBits;
	int nOldWords = m_nWords;
	bool bGrowing = nBits >= nOldBits;

	if (nWords == nOldWords)
	{
		// Growing from 40 to 50 bits stays at two words and zeroes word 1 from bit 8 up.
		if (bGrowing && nOldWords)
			ClearFromBit(nOldWords - 1, nOldBits);
	}
	else if (nOldWords)
	{
		ReallocWords(nWords);
		if (bGrowing)
		{
			ClearFromBit(nOldWords - 1, nOldBits);
			memset(m_pWords + nOldWords, 0, sizeof(uint32_t) * (nWords - nOldWords));
		}
	}
	else
	{
		m_pWords = nWords == 1 ? &m_InlineWord : static_cast<uint32_t *>(MemAlloc_Alloc(sizeof(uint32_t) * nWords));
		memset(m_pWords, 0, sizeof(uint32_t) * nWords);
	}
	m_nWords = static_cast<uint16_t>(nWords);
	m_nBits = nBits;
}

// Moves the words between the inline word and a heap block as the count needs.
void CGrowableBitVector::ReallocWords(int nWords)
{
	if (nWords == 0)
	{
		FreeWords();
		return;
	}
	if (m_nWords == 1)
	{
		uint32_t *pBlock = static_cast<uint32_t *>(MemAlloc_Alloc(sizeof(uint32_t) * nWords));
		pBlock[0] = m_InlineWord;
		m_pWords = pBlock;
	}
	else if (nWords == 1)
	{
		m_InlineWord = m_pWords[0];
		MemAlloc_Free(m_pWords);
		m_pWords = &m_InlineWord;
	}
	else
	{
		m_pWords = static_cast<uint32_t *>(MemAlloc_Realloc(m_pWords, sizeof(uint32_t) * nWords));
	}
}

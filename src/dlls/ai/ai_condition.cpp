/*
 * Works on a whole set of conditions at once, one 32-bit word at a time; condition n is bit n % 32
 * of word n / 32.
 */
#include "dlls/ai/ai_condition.h"

#include <bit>

void CAI_ConditionSet::ClearAll()
{
	for (std::uint32_t &word : m_Words)
		word = 0;
}

void CAI_ConditionSet::SetAll()
{
	for (std::uint32_t &word : m_Words)
		word = ~std::uint32_t{0};
}

bool CAI_ConditionSet::IsEmpty() const
{
	for (std::uint32_t word : m_Words)
	{
		if (word)
			return false;
	}
	return true;
}

int CAI_ConditionSet::Count() const
{
	int count = 0;
	for (std::uint32_t word : m_Words)
		count += std::popcount(word);
	return count;
}

// Gives the lowest condition set, or -1 for an empty set: with only bit 3 of word 1 set, 1 * 32 +
// 3 = 35.
int CAI_ConditionSet::FirstSet() const
{
	for (int i = 0; i < WORD_COUNT; ++i)
	{
		// A zero word must be skipped, since countr_zero would return 32 for it.
		if (m_Words[i])
			return i * 32 + std::countr_zero(m_Words[i]);
	}
	return -1;
}

CAI_ConditionSet &CAI_ConditionSet::operator&=(const CAI_ConditionSet &other)
{
	for (int i = 0; i < WORD_COUNT; ++i)
		m_Words[i] &= other.m_Words[i];
	return *this;
}

CAI_ConditionSet &CAI_ConditionSet::operator|=(const CAI_ConditionSet &other)
{
	for (int i = 0; i < WORD_COUNT; ++i)
		m_Words[i] |= other.m_Words[i];
	return *this;
}

#include "dlls/ai/ai_condition.h"

#include <bit>

CAI_ConditionSet::CAI_ConditionSet(const std::bitset<AI_MAX_CONDITIONS> &bits)
{
	for (int bit = 0; bit < AI_MAX_CONDITIONS; ++bit)
	{
		if (bits.test(static_cast<size_t>(bit)))
			Set(bit);
	}
}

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

int CAI_ConditionSet::FirstSet() const
{
	for (int i = 0; i < WORD_COUNT; ++i)
	{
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

std::bitset<AI_MAX_CONDITIONS> CAI_ConditionSet::Bits() const
{
	std::bitset<AI_MAX_CONDITIONS> bits;
	for (int bit = 0; bit < AI_MAX_CONDITIONS; ++bit)
	{
		if (Has(bit))
			bits.set(static_cast<size_t>(bit));
	}
	return bits;
}

/*
 * Holds the players of a sound as indices, taken from another filter by Init and extended one at a
 * time by AddRecipient. Both drop negative indices, and IsValid tests the list against the current
 * client limit.
 */
#include "game_shared/sound/soundenvelopefilter.h"

#include "game_shared/saverestore/utlvectordataops.h"
#include "game_shared/sound/soundenvelopeservices.h"

#include <algorithm>
#include <set>

// The extra parentheses keep the comma between the template arguments from splitting the macro's
// argument.
DATADESC_BEGIN_ROOT(CCopyRecipientFilter)
	DATADESC_MEMBER(m_Flags, FIELD_INTEGER),
	DATADESC_CUSTOM(m_Recipients, (GetUtlVectorDataOps<std::vector<int>, FIELD_INTEGER>())),
DATADESC_END(CCopyRecipientFilter)

int CCopyRecipientFilter::GetRecipientIndex(int slot) const
{
	return slot >= 0 && slot < GetRecipientCount() ? m_Recipients[static_cast<size_t>(slot)] : -1;
}

void CCopyRecipientFilter::Init(const IRecipientFilter &source)
{
	m_Flags = FLAG_ACTIVE;
	if (source.IsReliable())
		m_Flags |= FLAG_RELIABLE;
	if (source.IsInitMessage())
		m_Flags |= FLAG_INIT_MESSAGE;
	m_Recipients.clear();
	for (int slot = 0; slot < source.GetRecipientCount(); ++slot)
	{
		const int index = source.GetRecipientIndex(slot);
		if (index >= 0)
			m_Recipients.push_back(index);
	}
}

bool CCopyRecipientFilter::AddRecipient(const CBaseEntity *pPlayer)
{
	const int index = SoundEnvelopeEntIndex(pPlayer);
	if (index < 0 || std::find(m_Recipients.begin(), m_Recipients.end(), index) != m_Recipients.end())
		return false;
	m_Recipients.push_back(index);
	return true;
}

bool CCopyRecipientFilter::IsValid() const
{
	constexpr int KNOWN_FLAGS = FLAG_ACTIVE | FLAG_RELIABLE | FLAG_INIT_MESSAGE;
	if ((m_Flags & ~KNOWN_FLAGS) != 0)
		return false;
	const int maxClients = SoundEnvelopeMaxClients();
	std::set<int> seen;
	return std::all_of(m_Recipients.begin(), m_Recipients.end(), [&](int index) {
		// The range is tested first, so the set grows only with client indices; insert reports
		// false for a repeat, so 1, 2, 2 fails.
		return index >= 1 && index <= maxClients && seen.insert(index).second;
	});
}

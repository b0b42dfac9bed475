// CCopyRecipientFilter: the players a looping sound plays to, copied from the
// filter it was made with so that it outlives it, kept in saves and open to
// players who enter the game later.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/sharedclassnames.h"
#include "interfaces/irecipientfilter.h"

#include <vector>


class CCopyRecipientFilter : public IRecipientFilter
{
public:
	DATADESC_DECLARE();

	enum
	{
		// Set by Init: a sound may go to these players.
		FLAG_ACTIVE = 0x1,
		FLAG_RELIABLE = 0x2,
		FLAG_INIT_MESSAGE = 0x4
	};

	bool IsReliable() const override { return (m_Flags & FLAG_RELIABLE) != 0; }
	bool IsInitMessage() const override { return (m_Flags & FLAG_INIT_MESSAGE) != 0; }
	int GetRecipientCount() const override { return static_cast<int>(m_Recipients.size()); }
	int GetRecipientIndex(int slot) const override;

	bool IsActive() const { return (m_Flags & FLAG_ACTIVE) != 0; }
	// Takes the source's flags and its valid recipients in order.
	void Init(const IRecipientFilter &source);
	// False for no player, a player without an index or one already in the list.
	bool AddRecipient(const CBaseEntity *pPlayer);
	// Only client indices 1 .. maximum clients, each once, and known flags.
	bool IsValid() const;

	int m_Flags = 0;
	std::vector<int> m_Recipients;
};

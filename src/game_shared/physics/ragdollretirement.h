// CRagdollLRURetirement: ragdolls cost simulation time, so each library keeps
// the ragdolls that may be retired in a list, oldest first, and each frame
// removes the oldest ones beyond a limit, preferring those nobody can see. The
// limit is the level's (set by its ragdoll manager) or, without one,
// "g_ragdoll_maxcount". The list is not saved and outlives a level: entries
// of ragdolls gone in between leave it at the next pass.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/containers/utllinkedlist.h"

class CRagdollLRURetirement final : public CAutoGameSystem
{
public:
	// The limit that defers to "g_ragdoll_maxcount".
	static constexpr int USE_CONSOLE_LIMIT = -1;

	// Each level starts with the console variable's limit.
	void LevelInitPreEntity() override;
#ifdef CLIENT_DLL
	void Update(float frametime) override;
#else
	void FrameUpdatePostEntityThink() override;
#endif

	// Takes the ragdoll's entry out of the list, if it has one, and appends it
	// at the newest end (a null ragdoll appends an empty entry).
	void MarkMostRecent(CBaseEntity *pRagdoll);
	// One retirement pass: forgets entries of removed entities and removes at
	// most one unseen ragdoll beyond the limit, or, when none could go, as many
	// of the oldest as bring the list down to the limit.
	void Update();

	void SetMaxRagdollCount(int maxCount) { m_iMaxRagdolls = maxCount; }
	// The stored limit; USE_CONSOLE_LIMIT when the console variable applies.
	int GetMaxRagdollCount() const { return m_iMaxRagdolls; }
	// The limit a pass works with.
	int EffectiveMaxRagdollCount() const;
	int CountListed() const { return m_LRU.Count(); }
	// The listed ragdoll at a place from the oldest (0); null past the end or
	// for an entry whose ragdoll is gone.
	CBaseEntity *ListedAt(int place) const;
	// Forgets every entry.
	void Clear() { m_LRU.RemoveAll(); }

private:
	using Index_t = CUtlLinkedList<EHANDLE>::IndexType_t;

	void Retire(Index_t index, CBaseEntity *pRagdoll);

	int m_iMaxRagdolls = USE_CONSOLE_LIMIT;
	CUtlLinkedList<EHANDLE> m_LRU;
};

// The library's one retirement list.
CRagdollLRURetirement &RagdollRetirement();

// Whether a ragdoll beyond the limit may go now because nobody sees it (with
// "g_debug_ragdoll_removal" on, marking it). Each library answers for its own
// view of the level.
bool RagdollMayRetireUnseen(CBaseEntity *pRagdoll);

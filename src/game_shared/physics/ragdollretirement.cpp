/*
 * Caps the number of ragdolls with a linked list of handles, oldest at the head. MarkMostRecent
 * puts entries at the tail, and the frame hook of either library runs Update, which walks from the
 * head.
 */
#include "game_shared/physics/ragdollretirement.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#else
#include "dlls/entities/base/baseentity.h"
#endif
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

extern ConVar g_ragdoll_maxcount;

namespace
{
CRagdollLRURetirement g_RagdollRetirementList;
} // namespace

CRagdollLRURetirement &RagdollRetirement()
{
	return g_RagdollRetirementList;
}

void CRagdollLRURetirement::LevelInitPreEntity()
{
	m_iMaxRagdolls = USE_CONSOLE_LIMIT;
}

#ifdef CLIENT_DLL
void CRagdollLRURetirement::Update(float)
{
	Update();
}
#else
void CRagdollLRURetirement::FrameUpdatePostEntityThink()
{
	Update();
}
#endif

int CRagdollLRURetirement::EffectiveMaxRagdollCount() const
{
	return m_iMaxRagdolls == USE_CONSOLE_LIMIT ? g_ragdoll_maxcount.GetInt() : m_iMaxRagdolls;
}

void CRagdollLRURetirement::MarkMostRecent(CBaseEntity *pRagdoll)
{
	for (Index_t i = m_LRU.Head(); i != m_LRU.InvalidIndex(); i = m_LRU.Next(i))
	{
		if (m_LRU[i].Get() == pRagdoll)
		{
			m_LRU.Remove(i);
			break;
		}
	}
	m_LRU.AddToTail(EHANDLE(pRagdoll));
}

CBaseEntity *CRagdollLRURetirement::ListedAt(int place) const
{
	Index_t i = m_LRU.Head();
	for (; i != m_LRU.InvalidIndex() && place > 0; --place)
		i = m_LRU.Next(i);
	// A negative place skips the loop and fails the test for 0, giving null.
	return i != m_LRU.InvalidIndex() && place == 0 ? m_LRU[i].Get() : nullptr;
}

void CRagdollLRURetirement::Retire(Index_t index, CBaseEntity *pRagdoll)
{
	// The entry goes even when its entity is already gone.
	if (pRagdoll)
		pRagdoll->SUB_Remove();
	m_LRU.Remove(index);
}

void CRagdollLRURetirement::Update()
{
	PROFILE_SCOPE_IN_GROUP("CRagdollLRURetirement::Update", PROFILE_GROUP_UNACCOUNTED);
	// A limit below 0 keeps no ragdolls, as 0 does.
	const int limit = std::max(0, EffectiveMaxRagdollCount());

	Index_t next;
	for (Index_t i = m_LRU.Head(); i != m_LRU.InvalidIndex(); i = next)
	{
		// Taken before a removal, since the walk cannot continue from a removed entry.
		next = m_LRU.Next(i);
		CBaseEntity *pRagdoll = m_LRU[i].Get();
		if (!pRagdoll)
		{
			m_LRU.Remove(i);
			continue;
		}
		// With a limit of 8 and 11 listed, one unseen ragdoll goes and the pass ends at 10; if
		// none may go unseen, the loop below removes the three oldest.
		if (m_LRU.Count() > limit && RagdollMayRetireUnseen(pRagdoll))
		{
			Retire(i, pRagdoll);
			return;
		}
	}

	// Each round removes one entry, live or not, so the loop ends.
	while (m_LRU.Count() > limit)
	{
		const Index_t oldest = m_LRU.Head();
		Retire(oldest, m_LRU[oldest].Get());
	}
}

/*
 * Keeps the listed entities in one packed vector while each entity holds its own index into it, so
 * listing, unlisting and changing flags need no search. Whatever moves an entry must therefore
 * also rewrite the index held by the entity it points to. The per-frame pass walks the same vector
 * while the entities' updates may change it.
 */
#include "cl_dll/animation/clientsideanimation.h"

#include "ostrum0/vprof.h"

CClientSideAnimated::~CClientSideAnimated()
{
	ClientSideAnimationList().Remove(this);
}

void CClientSideAnimationList::Add(CClientSideAnimated *pAnimated, unsigned int flags)
{
	if (!pAnimated || pAnimated->m_nClientAnimationSlot != -1)
		return;
	pAnimated->m_nClientAnimationSlot = static_cast<int>(m_Entries.size());
	m_Entries.push_back({pAnimated, flags});
}

void CClientSideAnimationList::Remove(CClientSideAnimated *pAnimated)
{
	if (!pAnimated || pAnimated->m_nClientAnimationSlot == -1)
		return;
	const auto index = static_cast<size_t>(pAnimated->m_nClientAnimationSlot);
	// With entries A, B, C, removing A copies C to place 0 and sets C's index to 0; the last entry
	// needs only the pop.
	if (index + 1 != m_Entries.size())
	{
		m_Entries[index] = m_Entries.back();
		m_Entries[index].m_pAnimated->m_nClientAnimationSlot = static_cast<int>(index);
	}
	m_Entries.pop_back();
	pAnimated->m_nClientAnimationSlot = -1;
}

void CClientSideAnimationList::SetFlags(CClientSideAnimated *pAnimated, unsigned int flags)
{
	if (pAnimated && pAnimated->m_nClientAnimationSlot != -1)
		m_Entries[static_cast<size_t>(pAnimated->m_nClientAnimationSlot)].m_nFlags = flags;
}

void CClientSideAnimationList::UpdateAll()
{
	// An update may unlist its own entity, and the last entry then takes its
	// place: that place is visited again.
	for (size_t i = 0; i < m_Entries.size();)
	{
		CClientSideAnimated *pAnimated = m_Entries[i].m_pAnimated;
		if (m_Entries[i].m_nFlags & kClientSideAnimationCycle)
			pAnimated->UpdateClientSideAnimation();
		// The size is tested first because the update may have removed the last entry, which
		// leaves i past the end.
		if (i < m_Entries.size() && m_Entries[i].m_pAnimated == pAnimated)
			++i;
	}
}

CClientSideAnimationList &ClientSideAnimationList()
{
	static CClientSideAnimationList s_List;
	return s_List;
}

void UpdateClientSideAnimations()
{
	PROFILE_SCOPE_IN_GROUP("UpdateClientSideAnimations", "Client Animation");
	ClientSideAnimationList().UpdateAll();
}

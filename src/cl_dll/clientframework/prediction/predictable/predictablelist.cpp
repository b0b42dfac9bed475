#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include <algorithm>

namespace
{
// Whether the entity belongs after the other: client-only entities (index -1)
// go after all others.
bool SortsAfter(const C_BaseEntity *pEntity, const C_BaseEntity *pOther)
{
	int index = pEntity->entindex();
	int other = pOther->entindex();
	if (index == -1)
		return other != -1;
	return other != -1 && index > other;
}
} // namespace

C_BaseEntity *CPredictableList::GetEntry(int index) const
{
	if (index < 0 || index >= GetEntryCount())
		return nullptr;
	return LookupEntity(m_Handles[static_cast<size_t>(index)]);
}

int CPredictableList::AddPredictable(const CEntityHandleBase &handle)
{
	auto found = std::find(m_Handles.begin(), m_Handles.end(), handle);
	if (found != m_Handles.end())
		return static_cast<int>(found - m_Handles.begin());
	m_Handles.push_back(handle);
	Sort();
	return static_cast<int>(std::find(m_Handles.begin(), m_Handles.end(), handle) - m_Handles.begin());
}

void CPredictableList::RemovePredictable(const CEntityHandleBase &handle)
{
	auto found = std::find(m_Handles.begin(), m_Handles.end(), handle);
	if (found != m_Handles.end())
		m_Handles.erase(found);
}

void CPredictableList::Sort()
{
	// Insertion order for the one new entry; pairs with a handle that no longer
	// resolves stay as they are.
	for (size_t i = m_Handles.size(); i-- > 1;)
	{
		C_BaseEntity *pLater = LookupEntity(m_Handles[i]);
		C_BaseEntity *pEarlier = LookupEntity(m_Handles[i - 1]);
		if (!pLater || !pEarlier || !SortsAfter(pEarlier, pLater))
			break;
		std::swap(m_Handles[i], m_Handles[i - 1]);
	}
}

CPredictableList &GetPredictables()
{
	static CPredictableList s_Predictables;
	return s_Predictables;
}

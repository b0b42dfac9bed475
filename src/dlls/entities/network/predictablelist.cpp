/*
 * Keeps entity handles in a vector searched linearly; an entity that is gone still counts in
 * Count() until erased, so callers walking the list must expect null from EntityAt.
 */
#include "dlls/entities/network/predictablelist.h"

#include <algorithm>

CPredictableList g_PredictableList;

CBaseEntity *CPredictableList::EntityAt(int index)
{
	if (index < 0 || index >= Count())
		return nullptr;
	return m_Handles[static_cast<size_t>(index)].Get();
}

void CPredictableList::Insert(CBaseEntity *pEntity)
{
	EHANDLE handle(pEntity);
	if (std::find(m_Handles.begin(), m_Handles.end(), handle) == m_Handles.end())
		m_Handles.push_back(handle);
}

void CPredictableList::Erase(CBaseEntity *pEntity)
{
	auto it = std::find(m_Handles.begin(), m_Handles.end(), EHANDLE(pEntity));
	if (it != m_Handles.end())
		m_Handles.erase(it);
}

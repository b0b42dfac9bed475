#include "dlls/physics/constraints/anchorlist.h"

#include "dlls/entities/base/baseentity.h"

#include <strings.h>

void CAnchorList::AddToList(string_t iszName, CBaseEntity *pParent, const Vector &localPosition, float massScale)
{
	anchor_entry_t entry;
	entry.localPosition = localPosition;
	entry.hParent = pParent;
	entry.iszName = iszName;
	entry.massScale = massScale;
	m_list.push_back(entry);
}

const anchor_entry_t *CAnchorList::Find(string_t iszName) const
{
	if (iszName == STRING_NONE)
		return nullptr;
	for (auto it = m_list.rbegin(); it != m_list.rend(); ++it)
	{
		if (it->iszName != STRING_NONE && strcasecmp(STRING(it->iszName), STRING(iszName)) == 0)
			return &*it;
	}
	return nullptr;
}

void CAnchorList::LevelShutdownPostEntity()
{
	m_list.clear();
	m_list.shrink_to_fit();
}

CAnchorList &ConstraintAnchorList()
{
	static CAnchorList s_AnchorList;
	return s_AnchorList;
}

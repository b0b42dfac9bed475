#include "dlls/physics/constraints/anchorlist.h"

#include "dlls/entities/base/baseentity.h"

#include <strings.h>

namespace
{
bool SameAnchorName(string_t iszEntry, string_t iszName)
{
	return iszEntry != STRING_NONE && iszName != STRING_NONE && strcasecmp(STRING(iszEntry), STRING(iszName)) == 0;
}
} // namespace

void CAnchorList::AddToList(string_t iszName, CBaseEntity *pParent, const Vector &localPosition, float massScale)
{
	// An entry whose parent is gone gives nothing, and one of the same name is
	// never found past the new entry: dropping both keeps the list to the live
	// anchors, where templates spawn anchors without end.
	std::erase_if(m_list, [iszName](const anchor_entry_t &entry) {
		return !entry.hParent.Get() || SameAnchorName(entry.iszName, iszName);
	});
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
		if (SameAnchorName(it->iszName, iszName))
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

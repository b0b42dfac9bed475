/*
 * Holds the bodies in a vector for their order and their pointers in a set for membership; a body
 * in the vector but not in the set is leaving, and DropLeaving frees it.
 */
#include "qphysics/environment/bodylist.h"

#include <algorithm>

void CBodyList::push_back(Item pObject)
{
	LetLeavingGo();
	// Must come before the move, which leaves pObject null.
	m_Held.insert(pObject.get());
	m_Items.push_back(std::move(pObject));
}

CPhysicsObject *CBodyList::Find(const IPhysicsObject *pObject) const
{
	// Only a held pointer is turned into a body (a stale one is never read).
	return m_Held.contains(pObject) ? static_cast<CPhysicsObject *>(const_cast<IPhysicsObject *>(pObject)) : nullptr;
}

CBodyList::Item CBodyList::Remove(CPhysicsObject *pObject)
{
	auto it = std::find_if(m_Items.begin(), m_Items.end(), [pObject](const Item &item) { return item.get() == pObject; });
	if (it == m_Items.end() || !m_Held.erase(pObject))
		return nullptr;
	Item taken = std::move(*it);
	m_Items.erase(it);
	return taken;
}

void CBodyList::RemoveLater(CPhysicsObject *pObject)
{
	// A second call for the same body erases nothing, so it is counted once.
	if (m_Held.erase(pObject))
		++m_nLeaving;
}

void CBodyList::clear()
{
	m_Items.clear();
	m_Held.clear();
	m_nLeaving = 0;
}

void CBodyList::DropLeaving() const
{
	std::erase_if(m_Items, [this](const Item &item) { return !m_Held.contains(item.get()); });
	m_nLeaving = 0;
}

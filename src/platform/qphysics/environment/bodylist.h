// CBodyList: the environment's bodies, in the order of their serials. A body
// taken out while a level is torn down keeps its place (marked destroyed)
// until the list is next looked at; then all such bodies go in one pass, so
// that taking every body out costs each body its own share only. Whether a
// pointer is one of the bodies is asked of a set, not of the list.
#pragma once

#include "qphysics/objects/physicsobject.h"

#include <memory>
#include <unordered_set>
#include <vector>

class CBodyList
{
public:
	using Item = std::unique_ptr<CPhysicsObject>;
	using Items = std::vector<Item>;

	// Every look at the list first lets the bodies taken out later go.
	Items::iterator begin() { return Everything().begin(); }
	Items::iterator end() { return Everything().end(); }
	Items::const_iterator begin() const { return Everything().begin(); }
	Items::const_iterator end() const { return Everything().end(); }
	Item &operator[](size_t index) { return Everything()[index]; }
	Item &back() { return Everything().back(); }
	size_t size() const { return m_Items.size() - m_nLeaving; }
	bool empty() const { return size() == 0; }
	Items &Everything()
	{
		LetLeavingGo();
		return m_Items;
	}
	const Items &Everything() const
	{
		LetLeavingGo();
		return m_Items;
	}

	void push_back(Item pObject);
	// The body held under the pointer, or null (never one taken out).
	CPhysicsObject *Find(const IPhysicsObject *pObject) const;
	// Takes the held body out now and hands it over.
	Item Remove(CPhysicsObject *pObject);
	// Takes the held body out; it stays in its place, and alive, until the
	// list is next looked at.
	void RemoveLater(CPhysicsObject *pObject);
	void clear();

private:
	void LetLeavingGo() const
	{
		if (m_nLeaving != 0)
			DropLeaving();
	}
	void DropLeaving() const;

	// Mutable: a look at the list, const or not, lets the leaving bodies go.
	mutable Items m_Items;
	mutable size_t m_nLeaving = 0;
	std::unordered_set<const IPhysicsObject *> m_Held;
};

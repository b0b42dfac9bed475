// CThingList: values a restore keeps for some of the things it made (a motion
// controller's saved bodies, a player's saved ground), in the order they were
// added. A thing destroyed while the restore runs is forgotten at once,
// without a walk over the values of the others.
#pragma once

#include <iterator>
#include <list>
#include <map>
#include <utility>

template <typename Thing, typename Value>
class CThingList
{
public:
	using Entry_t = std::pair<Thing *, Value>;

	void Add(Thing *pThing, Value value)
	{
		m_Entries.emplace_back(pThing, std::move(value));
		m_Places.emplace(static_cast<const void *>(pThing), std::prev(m_Entries.end()));
	}
	// Drops the values kept for the thing, if any.
	void Forget(const void *pThing)
	{
		auto [first, last] = m_Places.equal_range(pThing);
		for (auto place = first; place != last; ++place)
			m_Entries.erase(place->second);
		m_Places.erase(first, last);
	}
	auto begin() { return m_Entries.begin(); }
	auto end() { return m_Entries.end(); }
	auto begin() const { return m_Entries.begin(); }
	auto end() const { return m_Entries.end(); }

private:
	std::list<Entry_t> m_Entries;
	std::multimap<const void *, typename std::list<Entry_t>::iterator> m_Places;
};

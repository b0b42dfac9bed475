// CBoundedQueue: a first-in first-out list of records kept for a reader that may
// never come (the client side, the console), holding at most a given number. Once
// full, each new record pushes out the oldest; the first record lost since the
// list was last emptied is reported in one warning.
#pragma once

#include "ostrum0/dbg.h"

#include <cstddef>
#include <deque>
#include <utility>

template <typename T> class CBoundedQueue
{
public:
	// pszWhat names the records in the warning, e.g. "Sound log".
	CBoundedQueue(const char *pszWhat, size_t nMaxEntries) : m_pszWhat(pszWhat), m_nMaxEntries(nMaxEntries) {}

	// Appends a record and returns it in its place.
	T &Push(T entry)
	{
		if (m_Entries.size() >= m_nMaxEntries)
		{
			if (!m_bDropReported)
				Warning("%s: full at %zu entries; the oldest are dropped\n", m_pszWhat, m_nMaxEntries);
			m_bDropReported = true;
			m_Entries.pop_front();
		}
		m_Entries.push_back(std::move(entry));
		return m_Entries.back();
	}

	const std::deque<T> &Entries() const { return m_Entries; }
	// The records in place, to be changed but not added to.
	typename std::deque<T>::iterator begin() { return m_Entries.begin(); }
	typename std::deque<T>::iterator end() { return m_Entries.end(); }
	size_t MaxEntries() const { return m_nMaxEntries; }

	// Hands out the records, oldest first, and empties the list.
	std::deque<T> Take()
	{
		std::deque<T> entries;
		entries.swap(m_Entries);
		m_bDropReported = false;
		return entries;
	}
	void Clear() { Take(); }
	template <typename Predicate> void RemoveIf(Predicate predicate) { std::erase_if(m_Entries, predicate); }

private:
	const char *m_pszWhat;
	size_t m_nMaxEntries;
	std::deque<T> m_Entries;
	bool m_bDropReported = false;
};

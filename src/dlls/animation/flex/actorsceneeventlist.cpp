// The actor's running scene events: the order, the serials by scene event,
// and the gaps stopped records leave until the next read by place.
#include "dlls/animation/flex/actorsceneeventlist.h"

#include <algorithm>
#include <functional>

size_t CActorSceneEventList::KeyHash::operator()(const Key &key) const
{
	const size_t scene = std::hash<const void *>{}(key.first);
	const size_t event = std::hash<const void *>{}(key.second);
	return event ^ (scene + static_cast<size_t>(0x9e3779b97f4a7c15ull) + (event << 6) + (event >> 2));
}

ActorSceneEvent &CActorSceneEventList::operator[](size_t index)
{
	// An index counts running records only: with A, a stopped B and C, index 1 must give C, so the
	// gap has to go first.
	if (m_nGaps > 0)
		CloseGaps();
	return m_Entries[index].m_Info;
}

void CActorSceneEventList::push_back(const ActorSceneEvent &info)
{
	// Serials only grow and records are appended, which keeps m_Entries sorted for the binary
	// search in EntryOf.
	const uint64_t serial = m_nNextSerial++;
	m_Entries.push_back(Entry{info, serial, false});
	m_Serials[KeyOf(info)].push_back(serial);
}

void CActorSceneEventList::clear()
{
	// The serial counter is not reset, so a serial collected before the clear cannot match a
	// record added later.
	m_Entries.clear();
	m_Serials.clear();
	m_nGaps = 0;
}

ActorSceneEvent *CActorSceneEventList::Find(const ChoreoScene *pScene, const CChoreoEvent *pEvent)
{
	auto found = m_Serials.find(Key(pScene, pEvent));
	// front() needs no check because Remove erases a key together with its last serial.
	return found == m_Serials.end() ? nullptr : FindSerial(found->second.front());
}

std::deque<CActorSceneEventList::Entry>::iterator CActorSceneEventList::EntryOf(uint64_t serial)
{
	auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), serial,
							   [](const Entry &entry, uint64_t value) { return entry.m_nSerial < value; });
	// The search can land on a later record: asking for 4 among 3 and 5 finds 5, hence the
	// comparison.
	return it != m_Entries.end() && it->m_nSerial == serial ? it : m_Entries.end();
}

ActorSceneEvent *CActorSceneEventList::FindSerial(uint64_t serial)
{
	auto it = EntryOf(serial);
	return it == m_Entries.end() || it->m_bStopped ? nullptr : &it->m_Info;
}

std::vector<uint64_t> CActorSceneEventList::SerialsOf(const ChoreoScene *pScene, const CChoreoEvent *pEvent) const
{
	auto found = m_Serials.find(Key(pScene, pEvent));
	// The caller gets a copy, so removing or adding records while walking it does not disturb the
	// walk.
	return found == m_Serials.end() ? std::vector<uint64_t>() : found->second;
}

std::vector<uint64_t> CActorSceneEventList::SerialsOfScene(const ChoreoScene *pScene) const
{
	std::vector<uint64_t> serials;
	for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
	{
		if (!it->m_bStopped && it->m_Info.m_pScene == pScene)
			serials.push_back(it->m_nSerial);
	}
	return serials;
}

void CActorSceneEventList::Remove(uint64_t serial)
{
	auto it = EntryOf(serial);
	if (it == m_Entries.end() || it->m_bStopped)
		return;
	// The lookup relies on the record's scene and event being the ones it was added with; the
	// result is used unchecked.
	auto found = m_Serials.find(KeyOf(it->m_Info));
	std::vector<uint64_t> &serials = found->second;
	serials.erase(std::find(serials.begin(), serials.end(), serial));
	if (serials.empty())
		m_Serials.erase(found);
	// Marking instead of erasing keeps the other records in place.
	it->m_bStopped = true;
	++m_nGaps;
	TrimStoppedEnds();
}

void CActorSceneEventList::TrimStoppedEnds()
{
	// Trimming also keeps back() on a running record: with B already stopped in A, B, C, stopping
	// C drops both.
	while (!m_Entries.empty() && m_Entries.front().m_bStopped)
	{
		m_Entries.pop_front();
		--m_nGaps;
	}
	while (!m_Entries.empty() && m_Entries.back().m_bStopped)
	{
		m_Entries.pop_back();
		--m_nGaps;
	}
}

void CActorSceneEventList::CloseGaps()
{
	// The remaining entries keep their relative order, so the serials stay sorted.
	std::erase_if(m_Entries, [](const Entry &entry) { return entry.m_bStopped; });
	m_nGaps = 0;
}

// The things of a restore that wait, filed by what they lack.
#include "qphysics/save/waitingthings.h"

// Holds things until what they lack arrives, then hands them out by place. Keep files a place
// under its lack, Arrived moves the places filed there to the ready set, and TakeReady gives them
// out singly.
void CWaitingThings::Keep(size_t place, WaitingThing_t thing, EWaitingFor lack, unsigned int id)
{
	m_Things.insert_or_assign(place, std::move(thing));
	m_Filed[{lack, id}].push_back(place);
}

void CWaitingThings::KeepReady(size_t place, WaitingThing_t thing)
{
	m_Things.insert_or_assign(place, std::move(thing));
	m_Ready.insert(place);
}

void CWaitingThings::Arrived(EWaitingFor what, unsigned int id)
{
	auto filed = m_Filed.find({what, id});
	if (filed == m_Filed.end())
		return;
	m_Ready.insert(filed->second.begin(), filed->second.end());
	// A thing filed under this id later waits for another Arrived.
	m_Filed.erase(filed);
}

bool CWaitingThings::TakeReady(size_t from, size_t &place, WaitingThing_t &thing)
{
	// With places 2 and 7 ready, a from of 3 takes 7 and leaves 2.
	auto ready = m_Ready.lower_bound(from);
	if (ready == m_Ready.end())
		return false;
	place = *ready;
	m_Ready.erase(ready);
	auto kept = m_Things.find(place);
	thing = std::move(kept->second);
	m_Things.erase(kept);
	return true;
}

std::vector<WaitingThing_t> CWaitingThings::TakeAll()
{
	std::vector<WaitingThing_t> things;
	things.reserve(m_Things.size());
	for (auto &[place, thing] : m_Things)
		things.push_back(std::move(thing));
	m_Things.clear();
	m_Filed.clear();
	m_Ready.clear();
	return things;
}

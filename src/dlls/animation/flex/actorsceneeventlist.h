// CActorSceneEventList: the scene events running on an actor, oldest first,
// kept by value. Besides reading by place in the order, it finds the records
// of a scene's event directly, so that checking or stopping an event does not
// walk the list. A record stopped inside the list leaves a gap there that the
// next read by place closes, all gaps at once: stopping many events costs no
// more than one pass over the list.
#pragma once

#include "dlls/animation/flex/actorsceneevent.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

class CActorSceneEventList
{
public:
	size_t size() const { return m_Entries.size() - m_nGaps; }
	bool empty() const { return size() == 0; }
	// The record at the place in the order. Closing the gaps left by stopped
	// records moves the records behind them.
	ActorSceneEvent &operator[](size_t index);
	// The newest record; the list must not be empty.
	ActorSceneEvent &back() { return m_Entries.back().m_Info; }
	// Appends a record, found by its scene and event, which stay those of the
	// record while it runs. The other records stay where they are.
	void push_back(const ActorSceneEvent &info);
	void clear();

	// The oldest running record of the scene's event; null when none runs.
	ActorSceneEvent *Find(const ChoreoScene *pScene, const CChoreoEvent *pEvent);
	// Offers the event's records to stop oldest first and removes the first one
	// it answers true for.
	template <typename Stop> void RemoveFirstStopped(const ChoreoScene *pScene, const CChoreoEvent *pEvent, Stop stop);
	// Hands every record of the scene to stop, newest first, and removes it.
	template <typename Stop> void RemoveScene(const ChoreoScene *pScene, Stop stop);

private:
	using Key = std::pair<const ChoreoScene *, const CChoreoEvent *>;
	struct KeyHash
	{
		size_t operator()(const Key &key) const;
	};
	struct Entry
	{
		ActorSceneEvent m_Info;
		// Grows with every record added: the entries are in its order.
		uint64_t m_nSerial = 0;
		bool m_bStopped = false;
	};

	// The running record of the serial; null once it is removed.
	ActorSceneEvent *FindSerial(uint64_t serial);
	// The entry of the serial, stopped or not; end() when it is gone.
	std::deque<Entry>::iterator EntryOf(uint64_t serial);
	// The serials of the event's running records, oldest first.
	std::vector<uint64_t> SerialsOf(const ChoreoScene *pScene, const CChoreoEvent *pEvent) const;
	// The serials of the scene's running records, newest first.
	std::vector<uint64_t> SerialsOfScene(const ChoreoScene *pScene) const;
	static Key KeyOf(const ActorSceneEvent &info) { return Key(info.m_pScene, info.m_pEvent); }
	// Takes a running record out of the order; nothing for one already removed.
	void Remove(uint64_t serial);
	// Drops stopped entries at either end, which leaves the others in place.
	void TrimStoppedEnds();
	void CloseGaps();

	std::deque<Entry> m_Entries;
	// The serials of each scene event's running records, oldest first.
	std::unordered_map<Key, std::vector<uint64_t>, KeyHash> m_Serials;
	size_t m_nGaps = 0;
	uint64_t m_nNextSerial = 0;
};

template <typename Stop>
void CActorSceneEventList::RemoveFirstStopped(const ChoreoScene *pScene, const CChoreoEvent *pEvent, Stop stop)
{
	for (uint64_t serial : SerialsOf(pScene, pEvent))
	{
		ActorSceneEvent *pInfo = FindSerial(serial);
		if (pInfo && stop(*pInfo))
		{
			Remove(serial);
			return;
		}
	}
}

template <typename Stop> void CActorSceneEventList::RemoveScene(const ChoreoScene *pScene, Stop stop)
{
	for (uint64_t serial : SerialsOfScene(pScene))
	{
		if (ActorSceneEvent *pInfo = FindSerial(serial))
		{
			stop(*pInfo);
			Remove(serial);
		}
	}
}

/*
 * Keeps one queued event per entity, tied to it by the index behind pStoredEvent, which must stay
 * valid until the event is delivered or cleared.
 */
#include "cl_dll/clientframework/datachangedevents.h"

#include "ostrum1/containers/utllinkedlist.h"

namespace
{
struct DataChangedEvent
{
	IClientNetworkable *m_pEntity = nullptr;
	DataUpdateType_t m_UpdateType = DATA_UPDATE_CREATED;
	int *m_pStoredEvent = nullptr;
};

using DataChangedEventList = CUtlLinkedList<DataChangedEvent>;

DataChangedEventList &Events()
{
	static DataChangedEventList s_Events;
	return s_Events;
}
} // namespace

bool AddDataChangeEvent(IClientNetworkable *pEntity, DataUpdateType_t updateType, int *pStoredEvent)
{
	if (*pStoredEvent >= 0)
	{
		// A plain update never overwrites the queued type, so a creation followed by an update is
		// still delivered as a creation.
		if (updateType == DATA_UPDATE_CREATED)
			Events()[static_cast<DataChangedEventList::IndexType_t>(*pStoredEvent)].m_UpdateType = updateType;
		return false;
	}
	*pStoredEvent = Events().AddToTail({pEntity, updateType, pStoredEvent});
	return true;
}

void ClearDataChangedEvent(int iStoredEvent)
{
	if (iStoredEvent >= 0)
		Events().Remove(static_cast<DataChangedEventList::IndexType_t>(iStoredEvent));
}

void DeliverDataChangedEvents()
{
	DataChangedEventList &events = Events();
	for (DataChangedEventList::IndexType_t i = events.Head(); i != DataChangedEventList::InvalidIndex();
		 i = events.Next(i))
	{
		// The reset comes before the callback, so an entity that clears its event inside
		// OnDataChanged passes -1 and leaves the current element alone.
		const DataChangedEvent &event = events[i];
		*event.m_pStoredEvent = NO_DATA_CHANGED_EVENT;
		event.m_pEntity->OnDataChanged(event.m_UpdateType);
	}
	events.RemoveAll();
}

// The data-changed events of the client's network updates: an entity the
// engine updates registers one event per update (a second registration of the
// same entity only turns the queued event into a creation when it is one), and
// render start delivers them, in the order registered, as OnDataChanged calls.
#pragma once

#include "interfaces/iclientnetworkable.h"

// The index an entity keeps while it has an event queued; -1 when none.
constexpr int NO_DATA_CHANGED_EVENT = -1;

// Queues the entity's event and stores its queue index in *pStoredEvent; true.
// False when *pStoredEvent already names a queued event, which then becomes a
// creation when updateType is one.
bool AddDataChangeEvent(IClientNetworkable *pEntity, DataUpdateType_t updateType, int *pStoredEvent);
// Drops the queued event of that index (an entity destroyed before delivery).
void ClearDataChangedEvent(int iStoredEvent);
// Gives every queued entity, in queue order, its OnDataChanged after resetting
// its stored index to -1; the queue is empty afterwards.
void DeliverDataChangedEvents();

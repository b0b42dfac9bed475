// What the server's event queue holds: "target.input" of every pending event,
// in firing order.
#pragma once

#include "dlls/entities/io/eventqueue.h"

#include <string>
#include <vector>

inline std::vector<std::string> PendingInputEvents()
{
	std::vector<std::string> events;
	for (const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent(); pEvent;
		 pEvent = pEvent->m_pNext)
		events.push_back(std::string(STRING(pEvent->m_iTarget)) + "." + STRING(pEvent->m_iTargetInput));
	return events;
}

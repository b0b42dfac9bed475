// No event queue exists yet: servicing it does nothing. The event queue's own
// code takes this function over.
#include "dlls/entities/io/eventqueueservice.h"

void EventQueue_ServiceEvents()
{
}

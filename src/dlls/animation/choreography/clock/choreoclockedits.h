// A count of the changes to what the scene clock reads of events: an event's
// type, times, resume condition, whether it is processing, its name, actor and
// channel (which order a step), and the list of a scene's events. Each scene's clock keeps those values in a table of its
// own (CChoreoClockTable) and reads them again from the events when the count
// moved. The clock's own starts and stops are not counted: it writes them into
// its table itself.
#pragma once

unsigned ChoreoClockEditCount();
void NoteChoreoClockEdit();

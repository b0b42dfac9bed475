// The frame's call into the event queue: fires the queued events that are due.
#pragma once

void EventQueue_ServiceEvents();

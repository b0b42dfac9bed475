// The entity framework's share of one server tick, in order: the delete list,
// the entities' simulation and thinks, the game systems' post-think hooks, the
// event queue, the delete list again and, last, the timed events.
#pragma once

void RunGameFrame(bool simulating);

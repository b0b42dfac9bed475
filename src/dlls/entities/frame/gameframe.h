// The entity framework's share of one server tick, in order: the delete list,
// the entities' simulation and thinks, the game systems' post-think hooks, the
// event queue, the delete list again and, last, the timed events.
#pragma once

// In single-player alternate-tick mode every other call does nothing and the
// others run the steps with twice the frame time.
void RunGameFrame(bool simulating);
// The steps themselves, whatever the mode.
void RunFrameSteps(bool simulating);

// The way from one sequence to another through the model's transition graph.
#pragma once

struct StudioHeader_t;

// The sequence to play next on the way from the current sequence to the goal,
// with the direction to play it in (1 forwards, -1 backwards); the goal itself
// when the graph has no way or the numbers lie outside the model.
int FindTransitionSequence(const StudioHeader_t *pStudioHdr, int nCurrent, int nGoal, int *pDirection);

// The state every NPC's think shares: the clock the per-frame think budget is
// measured with (tests put their own in its place), and its reset at level start.
#pragma once

// Seconds of real time.
using AI_ThinkClock_t = double (*)();

// Measures the think budget with the clock, or the engine's for null; answers
// the clock it replaces.
AI_ThinkClock_t AI_SetThinkClock(AI_ThinkClock_t pfnClock);
// Forgets the last rebalance, the frame budget's frame and the "A.I. Disabled"
// message time, as every level start does.
void AI_ResetThinkDistribution();

// The physics step's console variables.
#pragma once

class ConVar;

// "phys_speeds": the per-step timing report.
extern ConVar phys_speeds;
// "phys_timescale": scales every physics step; a change resets the environment's clock.
extern ConVar phys_timescale;

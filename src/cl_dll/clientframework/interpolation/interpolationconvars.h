// The console variables that steer the interpolation of client entities, and
// the questions the interpolation asks of them.
#pragma once

class ConVar;

extern ConVar cl_interpolate;
extern ConVar cl_extrapolate;
extern ConVar cl_interp;
extern ConVar cl_interp_npcs;
extern ConVar cl_extrapolate_amount;
extern ConVar sv_alternateticks;

// "cl_extrapolate_amount" in seconds: how far past its newest sample a variable
// may run on; a negative or non-finite value counts as 0.
float GetExtrapolationLimit();

// "cl_interp" or "cl_interp_npcs" in whole ticks, (int)(seconds / 0.015 + 0.5):
// a negative or non-finite setting counts as 0, one above half a second as half
// a second (longer delays would outgrow the shared sample pools).
int InterpolationSettingTicks(const ConVar &setting);

// True in a game of one client slot while "sv_alternateticks" is set.
bool IsSimulatingOnAlternateTicks();

// Gives every client entity its interpolation amounts again (with the entity
// interpolation code).
void UpdateAllInterpolationAmounts();

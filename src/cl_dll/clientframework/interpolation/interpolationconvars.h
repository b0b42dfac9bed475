// The console variables that steer the interpolation of client entities.
#pragma once

class ConVar;

extern ConVar cl_extrapolate_amount;

// "cl_extrapolate_amount" in seconds: how far past its newest sample a variable
// may run on; a negative or non-finite value counts as 0.
float GetExtrapolationLimit();

#include "cl_dll/clientframework/interpolation/interpolationconvars.h"

#include "ostrum1/convar/convar.h"

#include <cmath>

ConVar cl_extrapolate_amount("cl_extrapolate_amount", "0.25", FCVAR_CHEAT,
							 "Set how many seconds the client will extrapolate entities for.");

float GetExtrapolationLimit()
{
	const float limit = cl_extrapolate_amount.GetFloat();
	return std::isfinite(limit) && limit > 0.0f ? limit : 0.0f;
}

/*
 * Reads neither argument and prints nothing: the result is false for every entity.
 */
#include "dlls/entities/think/overthinklimit.h"

bool ReportNPCOverThinkLimit(CBaseEntity *, float)
{
	return false;
}

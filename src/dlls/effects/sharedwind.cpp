/*
 * Keeps one vector for the whole process and hands out a reference, so writes are seen by later
 * readers.
 */
#include "dlls/effects/sharedwind.h"

Vector &SharedWindVector()
{
	static Vector s_vecWind(0.0f, 0.0f, 0.0f);
	return s_vecWind;
}

void ResetSharedWindVector()
{
	SharedWindVector() = Vector(0.0f, 0.0f, 0.0f);
}

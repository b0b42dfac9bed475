/*
 * Turns a blood colour code into a fixed red, green and blue triple; DONT_BLEED also gets the
 * default.
 */
#include "game_shared/bloodcolorlookup.h"

#include "game_shared/bloodcolors.h"

Vector LookupBloodColor(int nKey)
{
	switch (nKey)
	{
	case BLOOD_COLOR_RED:
		return Vector(64.0f, 0.0f, 0.0f);
	case BLOOD_COLOR_YELLOW:
		return Vector(195.0f, 195.0f, 0.0f);
	case BLOOD_COLOR_MECH:
		return Vector(20.0f, 20.0f, 20.0f);
	default:
		return Vector(255.0f, 0.0f, 255.0f);
	}
}

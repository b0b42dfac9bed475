/*
 * Turns an activity number into printable text, never null, through the activity registry.
 */
#include "dlls/entities/animation/activitynames.h"

#include "game_shared/animation/activityregistry.h"

const char *ActivityName(int activity)
{
	const char *pszName = ActivityRegistry_NameForIndex(activity);
	return pszName ? pszName : "ACT_INVALID";
}

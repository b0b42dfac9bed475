// The shared activity table: every activity name the code knows with its fixed
// id, in id order (an entry's id is its position). The world registers it in
// the activity registry at every level start; the NPC activity id space takes
// its first part.
#pragma once

#include "game_shared/animation/activity.h"

struct SharedActivity_t
{
	const char *m_pszName;
	Activity m_nActivity;
};

extern const SharedActivity_t g_SharedActivities[ACT_SHARED_COUNT];

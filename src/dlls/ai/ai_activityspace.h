// The NPC activity id space: the AI's own table of activity names, used by
// schedule texts ("ACTIVITY:ACT_IDLE"), by NPC classes for the activities they
// add and by debug output. It exists from the AI's level start to its level
// end; CAI_BaseNPC's activity-name operations read and fill it.
#pragma once

// Creates the space, empty (AI level start); a space left over is replaced.
void AI_CreateActivitySpace();
// Destroys the space and sets its count to 0 (AI level end).
void AI_DestroyActivitySpace();
bool AI_ActivitySpaceExists();
// Records name -> id and counts it; nothing without the space.
void AI_AddActivitySpaceName(const char *pszName, int nActivity);
// The id of a name; -1 when unknown or without the space.
int AI_ActivitySpaceId(const char *pszName);
// The name of an id, null when none; "!!INVALID!!" without the space.
const char *AI_ActivitySpaceName(int nActivity);
// How many names were added since the space was created.
int AI_ActivitySpaceCount();

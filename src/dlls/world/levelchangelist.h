// The level-change list: the running level's connections to other levels (each
// a map and the landmark both share) and the marking, in the save data's entity
// table, of the entities that travel through each. The connections are those of
// the level's "trigger_changelevel" volumes, after the one the engine names for
// the change it is making; an entity travels through a connection when the
// landmark sees it, it may cross (by its capabilities or as a global entity) and
// it lies in the landmark's "trigger_transition" volumes (anywhere the landmark
// sees when the level has none for it).
#pragma once

class CBaseEntity;
class CSaveGameData;
class ConVar;

// Entities one landmark carries at most.
constexpr int MAX_TRANSITION_ENTITIES = 512;
// Characters a map or landmark name keeps (its field holds one more, the end).
constexpr int MAX_TRANSITION_NAME = 31;

// "g_debug_transitions": 1 warns of a level without transition volumes and
// lists what travels; 2 dumps every entity the landmark sees and its fate.
extern ConVar g_debug_transitions;

// The change being started: its map and landmark, and how much of it is dumped.
extern char g_PendingMap[MAX_TRANSITION_NAME + 1];
extern char g_PendingLandmark[MAX_TRANSITION_NAME + 1];
extern int g_nPendingTransitionDebug;

// The first entity with the name whose class is "info_landmark"; null, with a
// warning, when there is none.
CBaseEntity *FindLandmark(const char *pszLandmarkName);
// Fills the save data's level links, at most 16: first the links the engine
// named that lead elsewhere through a landmark of this level, then one per
// "trigger_changelevel" of the level; none to the running level, none twice.
// Then every entity that travels through a connection has its row flagged with
// the connection's bit and ETABLE_MOVEABLE (it crosses by its capabilities) or
// ETABLE_GLOBAL (a global entity); so do the entities a traveller depends on.
// Answers the number of connections.
int BuildTransitionList(CSaveGameData *pSaveData);

// The level-change list, first form: the running level's connections to other
// levels (each a map and the landmark both share) and the marking, in the save
// data's entity table, of the entities that travel through each. The engine
// names the connection of a change it makes by console in the save data's level
// links; level-change triggers and transition volumes are not built yet, so
// those are the only connections and everything the landmark sees is inside.
#pragma once

class CBaseEntity;
class CSaveGameData;

// Entities one landmark carries at most.
constexpr int MAX_TRANSITION_ENTITIES = 512;

// The first entity with the name whose class is "info_landmark"; null, with a
// warning, when there is none.
CBaseEntity *FindLandmark(const char *pszLandmarkName);
// Completes the connections named in the save data's level links: each whose
// landmark exists gets the landmark's edict and origin; one without a landmark,
// one to the running level and a repeated one are dropped. Then every entity
// that travels through a connection has its row flagged with the connection's
// bit and ETABLE_MOVEABLE (it crosses by its capabilities) or ETABLE_GLOBAL (a
// global entity); so do the entities a traveller depends on. Answers the number
// of connections.
int BuildTransitionList(CSaveGameData *pSaveData);

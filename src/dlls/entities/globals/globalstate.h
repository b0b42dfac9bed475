// Global entity states: entities that exist in several levels under one global
// name (a door, a switch, a character the story carries along) share one state,
// off, on or dead, and the name of the level whose copy is the defining one.
// The table lives for the library's lifetime, survives level changes inside one
// game and is saved as a record of its own ("GLOBAL"), outside the block set.
//
// Users: DispatchSpawn (a dead global is removed, one of another level made
// dormant, a new one added as on), CBaseEntity::UpdateOnRemove (a removed global
// is dead), the entity block's restore, world entities that switch states, and
// the level-transition merge, which moves a merged global's level to the new
// one with GlobalEntity_SetMap.
#pragma once

class CSaveGameData;

enum GlobalEntityState_t
{
	GLOBAL_OFF = 0,
	GLOBAL_ON = 1,
	GLOBAL_DEAD = 2,
};

// An index is a position in the table. Getters answer 0 or null for an index
// outside it; setters do nothing there.

// The last entry of that name (names compare with case); -1 when there is none.
int GlobalEntity_GetIndex(const char *pszGlobalName);
int GlobalEntity_GetState(int globalIndex);
// The map name of the defining level.
const char *GlobalEntity_GetMap(int globalIndex);
const char *GlobalEntity_GetName(int globalIndex);
int GlobalEntity_GetCount();
// Ignored while a level shuts down, so entities torn down with it cannot change
// the shared states.
void GlobalEntity_SetState(int globalIndex, int state);
// A null map name is stored as the empty text.
void GlobalEntity_SetMap(int globalIndex, const char *pszMapName);
// The index of the entry of that name, which keeps what it holds; otherwise a new
// entry. -1 for a null name.
int GlobalEntity_Add(const char *pszGlobalName, const char *pszMapName, int state);
// Empties the table; a game's start and end call it.
void GlobalEntity_Clear();
// Prints "-- Globals --" and one line per entry (the console's "dump_globals").
void GlobalEntity_Dump();

// Writes the table into the save as the "GLOBAL" record.
void SaveGlobalState(CSaveGameData *pSaveData);
// Replaces the table with the "GLOBAL" record at the save's read position; a save
// without one leaves the table empty after the reader's messages.
void RestoreGlobalState(CSaveGameData *pSaveData);

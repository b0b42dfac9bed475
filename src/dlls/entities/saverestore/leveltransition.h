// Level transitions: the old level's save data comes to the new level with the
// rows of the entities that travel marked by level (the level-change list does
// that). Each such row's entity is created again and restored in the new level,
// its positions moved by the landmark; a global entity is merged into its
// counterpart of the new level instead; a traveller that would stand in solid
// geometry is dropped. Every row that arrived is then marked as restored, so the
// entity block's own restore leaves it alone.
#pragma once

class CSaveGameData;

// Creates an entity, by class name, for every row that travels with the level
// mask (its flags share a bit with it); the other rows get none.
void CreateTransitionEntities(CSaveGameData *pSaveData, int levelMask);
// Brings the entities that travel with the level mask into the running level
// and answers how many arrived.
int RestoreTransitionEntities(CSaveGameData *pSaveData, int levelMask);

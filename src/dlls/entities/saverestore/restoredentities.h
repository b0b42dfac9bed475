// The restore of a saved game's entities: the restoring flag, and the entities
// restored so far, which get their restore hook once every entity is back.
#pragma once

class CBaseEntity;

// Sets the restoring flag and forgets earlier queued entities.
void BeginRestoreEntities();
// Queues a restored entity for its restore hook.
void QueueRestoredEntity(CBaseEntity *pEntity);
// Runs the restore hooks of the queued entities that still exist, last queued
// first and only while not dormant, then the game systems' restore hooks, and
// clears the restoring flag.
void EndRestoreEntities();
// True between the two.
bool IsRestoringEntities();

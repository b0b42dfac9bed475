// The entities the last client restore created, kept until the engine's
// restore notice re-links them in the spatial partition.
#pragma once

class C_BaseEntity;

// Appends the entity's handle; nothing for null.
void AddRestoredEntity(C_BaseEntity *pEntity);
// Updates the partition entry of every listed entity that still exists, under
// the engine's model-cache lock, then empties the list.
void DispatchRestoredEntities();
// Forgets every listed entity (a restore that was abandoned).
void ClearRestoredEntities();
// The number of listed entities.
int RestoredEntityCount();

// The entities a saved game restored, waiting for their restore notification:
// client save and restore adds each one, and the client interface's restore
// dispatch brings every one still alive back into the spatial partition.
#pragma once

class C_BaseEntity;

// Appends the entity's handle; nothing for null.
void AddRestoredEntity(C_BaseEntity *pEntity);
// Every listed entity that still resolves refreshes its partition entry under
// the model-cache lock; the list is empty afterwards.
void DispatchRestoredEntities();
int RestoredEntityCount();

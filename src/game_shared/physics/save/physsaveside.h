// What the "Physics" save block takes from the library it is built into: the
// physics globals of physicsside.h and the few things each side does its own
// way, given by each side under these names (the server's in
// dlls/physics/save/, the client's in cl_dll/clientframework/saverestore/).
#pragma once

#include "game_shared/physics/physicsside.h"

class CPhysSaveRestoreBlockHandler;
class IPhysicsGameTrace;
class ISave;
class IRestore;

// A restore begins, or a field of an entity being read is remembered; and the
// restore ends. The server watches entity deletions in between, so that a
// deleted entity's remembered fields are forgotten; the client keeps them
// until the end of the restore.
void PhysSaveRestoreBegins(CPhysSaveRestoreBlockHandler &handler);
void PhysSaveRestoreEnds(CPhysSaveRestoreBlockHandler &handler);
// The library's own records after the object headers (the server's fluid
// timers): written, answering their count, and read back (count of them).
int PhysSaveWriteSideRecords(ISave *pSave);
void PhysSaveReadSideRecords(IRestore *pRestore, int count);
// The world object of the library's environment; null without one.
IPhysicsObject *PhysSaveWorldObject();
// The traces a restored vehicle's wheels cast through; null for the environment's bodies.
IPhysicsGameTrace *PhysSaveGameTrace();
// The model index an object of the entity saved with that model name is made
// again from; -1 when none is known.
int PhysSaveRebuildModelIndex(CBaseEntity *pEntity, const char *pszModelName);
// The name the library's restore gives a rebuilt object from the saved model
// name (null or "" when none was saved, each side its way).
const char *PhysSaveRestoreName(const char *pszSavedName);
// How messages name the entity.
const char *PhysSaveEntityName(CBaseEntity *pEntity);
// Asks the entity to make its physics afresh (its physics was not saved, or
// the block could not be read); false when it could not.
bool PhysSaveCreatePhysics(CBaseEntity *pEntity);

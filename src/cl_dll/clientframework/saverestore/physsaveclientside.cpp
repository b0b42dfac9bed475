// The client's side of the "Physics" save block: remembered fields wait until
// the end of a restore even when their entity goes away (their handles tell
// that it went), the client adds no records of its own, a rebuilt object finds
// its model by the saved name alone and takes that name (none when none was
// saved), and a client entity makes any physics the block did not bring back
// in its own OnRestore.
#include "game_shared/physics/save/physsaveside.h"

#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/save/physsaveblockhandler.h"
#include "interfaces/iqmodelinfoclient.h"

void PhysSaveRestoreBegins(CPhysSaveRestoreBlockHandler &) {}

void PhysSaveRestoreEnds(CPhysSaveRestoreBlockHandler &) {}

int PhysSaveWriteSideRecords(ISave *)
{
	return 0;
}

void PhysSaveReadSideRecords(IRestore *, int) {}

IPhysicsObject *PhysSaveWorldObject()
{
	return ClientPhysicsSystem().GetWorldPhysicsObject();
}

IPhysicsGameTrace *PhysSaveGameTrace()
{
	return nullptr;
}

int PhysSaveRebuildModelIndex(C_BaseEntity *, const char *pszModelName)
{
	return g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
}

const char *PhysSaveRestoreName(const char *pszSavedName)
{
	return pszSavedName && *pszSavedName ? pszSavedName : nullptr;
}

const char *PhysSaveEntityName(C_BaseEntity *pEntity)
{
	return pEntity->GetClassname();
}

bool PhysSaveCreatePhysics(C_BaseEntity *)
{
	return true;
}

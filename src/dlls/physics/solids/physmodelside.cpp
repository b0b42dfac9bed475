// The server's side of the shared model-object routines: an entity's pooled
// model name, the server's surface table and pair hash, boxes kept with the
// "Physics" save block and the save tracking of every object made.
#include "game_shared/physics/physicsside.h"

#include "game_shared/physics/save/physsavedmodels.h"
#include "game_shared/physics/save/physsaverestoremanager.h"

const char *PhysEntityModelName(CBaseEntity *pEntity)
{
	return pEntity ? STRING(pEntity->GetModelName()) : "";
}

IQPhysicsSurfaceProps *PhysSurfaceTable()
{
	return g_pPhysicsSurfaceProps;
}

IPhysicsObjectPairHash *PhysEntityPairHash()
{
	return g_pPhysicsPairHash;
}

CPhysCollide *PhysCreateBbox(const Vector &mins, const Vector &maxs)
{
	return PhysSavedModels().KeptBoxCollide(mins, maxs);
}

void PhysTrackModelObject(IPhysicsObject *pObject, int modelIndex)
{
	GetPhysSaveRestoreManager()->AssociateModel(pObject, modelIndex);
}

void PhysTrackBoxObject(IPhysicsObject *pObject, CPhysCollide *pBox)
{
	GetPhysSaveRestoreManager()->AssociateModel(pObject, pBox);
}

void PhysTrackCustomObject(IPhysicsObject *pObject)
{
	GetPhysSaveRestoreManager()->ForgetModel(pObject);
}

void PhysUntrackObject(IPhysicsObject *pObject)
{
	GetPhysSaveRestoreManager()->ForgetModel(pObject);
}

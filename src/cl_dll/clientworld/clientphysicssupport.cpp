// The client's side of the shared model-object routines: a client entity's
// model name as it stands, the client physics system's surface table, pair
// hash and kept boxes, its list of the objects made, and the "Physics" save
// block's record of the model or box each object was made from.
#include "cl_dll/clientworld/clientphysicssupport.h"

#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physicsside.h"
#include "game_shared/physics/save/physsaverestoremanager.h"

IQPhysics *g_pPhysics = nullptr;
IQPhysicsCollision *physcollision = nullptr;
IPhysicsEnvironment *physenv = nullptr;

const char *PhysEntityModelName(C_BaseEntity *pEntity)
{
	return pEntity ? STRING(pEntity->GetModelName()) : "";
}

IQPhysicsSurfaceProps *PhysSurfaceTable()
{
	return ClientPhysicsSystem().GetSurfaceProps();
}

IPhysicsObjectPairHash *PhysEntityPairHash()
{
	return ClientPhysicsSystem().GetPairHash();
}

CPhysCollide *PhysCreateBbox(const Vector &mins, const Vector &maxs)
{
	CPhysCollide *pCollide = ClientPhysicsSystem().KeptBoxCollide(mins, maxs);
	GetPhysSaveRestoreManager()->NoteBBox(mins, maxs, pCollide);
	return pCollide;
}

void PhysTrackModelObject(IPhysicsObject *pObject, int modelIndex)
{
	ClientPhysicsSystem().AddObject(pObject);
	GetPhysSaveRestoreManager()->AssociateModel(pObject, modelIndex);
}

void PhysTrackBoxObject(IPhysicsObject *pObject, CPhysCollide *pBox)
{
	ClientPhysicsSystem().AddObject(pObject);
	GetPhysSaveRestoreManager()->AssociateModel(pObject, pBox);
}

void PhysTrackCustomObject(IPhysicsObject *pObject)
{
	ClientPhysicsSystem().AddObject(pObject);
	// A new object may sit where a destroyed one was: nothing of that one's model is kept for it.
	GetPhysSaveRestoreManager()->ForgetModel(pObject);
}

void PhysUntrackObject(IPhysicsObject *pObject)
{
	ClientPhysicsSystem().RemoveObject(pObject);
	GetPhysSaveRestoreManager()->ForgetModel(pObject);
}

// The client's side of the shared model-object routines: a client entity's
// model name as it stands, the client physics system's surface table, pair
// hash and kept boxes, and its list of the objects made.
#include "cl_dll/clientworld/clientphysicssupport.h"

#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physicsside.h"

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
	return ClientPhysicsSystem().KeptBoxCollide(mins, maxs);
}

void PhysTrackModelObject(IPhysicsObject *pObject, int)
{
	ClientPhysicsSystem().AddObject(pObject);
}

void PhysTrackBoxObject(IPhysicsObject *pObject, CPhysCollide *)
{
	ClientPhysicsSystem().AddObject(pObject);
}

void PhysTrackCustomObject(IPhysicsObject *pObject)
{
	ClientPhysicsSystem().AddObject(pObject);
}

void PhysUntrackObject(IPhysicsObject *pObject)
{
	ClientPhysicsSystem().RemoveObject(pObject);
}

/*
 * Answers questions about the physics world by walking an entity's objects, the entities of a
 * name, or the environment's awake objects. Callers get plain results or a callback per owner.
 * Most work without an environment: the active walk then calls nothing, and the callback test
 * still asks the collision listener.
 */
#include "dlls/physics/environment/physicsqueries.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/physicssupport.h"
#include "ostrum0/dbg.h"

#include <vector>

bool PhysIsInCallback()
{
	return (physenv && physenv->IsInSimulation()) || PhysCollisionEvents().IsInCallback();
}

float PhysGetEntityMass(CBaseEntity *pEntity)
{
	IPhysicsObject *objects[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(objects, MAX_PHYSICS_OBJECTS);
	float mass = 0.0f;
	for (int i = 0; i < count; ++i)
		mass += objects[i]->GetMass();
	return mass;
}

IPhysicsObject *FindPhysicsObjectByName(const char *pszName)
{
	if (!pszName || !*pszName)
		return nullptr;
	IPhysicsObject *pFound = nullptr;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, pszName))
	{
		IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		// Entities of the name without an object are passed over and do not count as duplicates.
		if (!pObject)
			continue;
		if (!pFound)
		{
			pFound = pObject;
			continue;
		}
		DevWarning(1, "Physics entity/constraint attached to more than one entity with the name %s!!!\n", pszName);
		for (CBaseEntity *pLater = gEntList.FindEntityByName(pEntity, pszName); pLater;
			 pLater = gEntList.FindEntityByName(pLater, pszName))
			DevWarning(1, "Found %s\n", pLater->GetClassname());
		// The inner loop has already listed the remaining entities, so going on would repeat the
		// warnings.
		break;
	}
	return pFound;
}

void PhysForEachActiveEntity(const std::function<void(CBaseEntity *)> &callback)
{
	if (!physenv)
		return;
	// The list is copied before any callback runs, so a callback that puts objects to sleep does
	// not disturb the walk.
	std::vector<IPhysicsObject *> objects(static_cast<size_t>(physenv->GetActiveObjectCount()));
	if (objects.empty())
		return;
	physenv->GetActiveObjects(objects.data());
	for (IPhysicsObject *pObject : objects)
	{
		if (CBaseEntity *pEntity = EntityOfObject(pObject))
			callback(pEntity);
	}
}

/*
 * Spawns a studio model through the prop base, then gives it the same state as the simple physics
 * brush.
 */
#include "dlls/physics/simplephysicsprop.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/simplephysicsbrush.h"

ENTITY_FACTORY(simple_physics_prop, CSimplePhysicsProp);

void CSimplePhysicsProp::Spawn()
{
	BaseClass::Spawn();
	// The base spawn can leave the entity marked for deletion; it then gets no physics state.
	if (IsMarkedForDeletion())
		return;
	SetSimplePhysicsState(this);
}

void CSimplePhysicsProp::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	NetworkStateChanged();
	BaseClass::PhysicsObjectUpdate(pPhysics);
}

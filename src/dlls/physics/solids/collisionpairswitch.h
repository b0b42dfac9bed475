// Collisions between two physics objects switched off and on through the
// level's object pair hash, which the environment consults; both objects are
// asked to check their collision filter again so the change takes effect.
#pragma once

class IPhysicsObject;

// The pair of the objects' owners (their game data).
void PhysDisableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
void PhysEnableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
// The pair of the objects themselves.
void PhysDisableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
void PhysEnableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
// Whether the pair of the two keys (objects or owners) is switched off.
bool PhysEntityCollisionsAreDisabled(void *pKey0, void *pKey1);
// Both objects check their collision filter again, unless static.
void PhysRecheckPair(IPhysicsObject *pObject0, IPhysicsObject *pObject1);

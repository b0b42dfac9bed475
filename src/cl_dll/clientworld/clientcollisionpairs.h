// The client's switches for collisions between pairs, kept in the level's pair
// hash of the client's physics system (none while no level runs, and then
// nothing is switched).
#pragma once

class IPhysicsObject;

// The owners (game data) of the two objects as a pair; both objects wake
// unless static.
void PhysDisableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
void PhysEnableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
// The two things themselves (entities or objects) as a pair; nothing wakes.
void PhysDisableObjectPairCollisions(void *pObject0, void *pObject1);
void PhysEnableObjectPairCollisions(void *pObject0, void *pObject1);

// The globals of the server's physics: the physics library's interfaces, the
// level's environment, its object pair hash and world object; and the
// transforms between physics objects' spaces.
#pragma once

#include "interfaces/iqphysics.h"

class IQPhysics;
class IQPhysicsCollision;

// "QPhysics030"; null before start-up.
extern IQPhysics *g_pPhysics;
// "QPhysicsCollision007"; null before start-up.
extern IQPhysicsCollision *physcollision;
// The level's environment; null while no level runs, and then nothing is made.
extern IPhysicsEnvironment *physenv;
// The pairs of objects or entities whose collisions are switched off; null while no level runs.
extern IPhysicsObjectPairHash *g_pPhysicsPairHash;
// The static object of the level's world model (the environment owns it); null while no level runs.
IPhysicsObject *PhysGetWorldObject();
void PhysSetWorldObject(IPhysicsObject *pWorldObject);

// Object b's transform in object a's space.
void PhysComputeRelativeTransform(const IPhysicsObject *pObjectA, const IPhysicsObject *pObjectB, Matrix3x4 &out);
// A world point in the object's own space.
void PhysWorldToLocal(const IPhysicsObject *pObject, const Vector &world, Vector &local);

// The physics support the entity framework calls: the level's physics
// environment and collision service, bodies made for an entity from its model or
// a box (the body's game data is the entity), their destruction, the list of
// entities whose shadows follow them after each step, and the flag of the last
// physics step of a frame.
#pragma once

#include "interfaces/iqphysics.h"

class CBaseEntity;
class IQPhysicsCollision;

// The level's environment; null while no level runs, and then nothing is made.
extern IPhysicsEnvironment *physenv;
// "QPhysicsCollision007"; null before start-up.
extern IQPhysicsCollision *physcollision;

// A movable body from the model's collision data (its bounds); null without one.
IPhysicsObject *PhysModelCreate(CBaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const physobjectdesc_t *pParams);
IPhysicsObject *PhysModelCreateFromBox(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs,
									   const Vector &origin, bool isStatic);
IPhysicsObject *PhysModelCreateFromOrientedBox(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs,
											   const Vector &origin, const QAngle &angles, bool isStatic);
IPhysicsObject *PhysModelCreateStatic(CBaseEntity *pEntity, int modelIndex, const Vector &origin,
									  const QAngle &angles);
// Object b's transform in object a's space.
void PhysComputeRelativeTransform(const IPhysicsObject *pObjectA, const IPhysicsObject *pObjectB, Matrix3x4 &out);
// A world point in the object's own space.
void PhysWorldToLocal(const IPhysicsObject *pObject, const Vector &world, Vector &local);

// Clears the body's game data and destroys it in the environment.
void PhysDestroyObject(IPhysicsObject *pObject, CBaseEntity *pEntity);

void PhysAddShadowEntity(CBaseEntity *pEntity);
void PhysRemoveShadowEntity(CBaseEntity *pEntity);
bool PhysIsShadowEntity(const CBaseEntity *pEntity);

// Whether the physics step running now is the last of the frame; the physics
// step sets it (true outside a step).
bool PhysIsFinalStep();
void PhysSetFinalStep(bool isFinal);

// The client's physics operations: bodies made for a client entity in the
// level's client physics environment, from its model's bounds or a box, and
// their destruction. Each body's game data is its entity; a body is made only
// while a level's environment exists.
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;

// What a movable body is made with beyond its model.
struct solidshapedesc_t
{
	physobjectdesc_t params;
};

// A movable body from the model's collision (its bounds); null without a model
// of that index or without an environment.
IPhysicsObject *PhysModelCreate(C_BaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								const solidshapedesc_t *pSolid);
// A static body from the model's collision, placed at the origin and angles.
IPhysicsObject *PhysModelCreateStatic(C_BaseEntity *pEntity, int modelIndex, const Vector &origin,
									  const QAngle &angles);
// A static box of those bounds at the origin.
IPhysicsObject *PhysModelCreateBox(C_BaseEntity *pEntity, const Vector &mins, const Vector &maxs,
								   const Vector &origin);
// Clears the body's game data and destroys it in the environment.
void PhysDestroyObject(IPhysicsObject *pObject);

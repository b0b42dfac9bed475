// Questions about the contacts a physics object has now.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IPhysicsObject;

// Whether the object touches an object of another owner whose contact normal
// points along the direction.
bool PhysHasContactWithOtherInDirection(IPhysicsObject *pObject, const Vector &direction);
// Takes out of the velocity what would push into the contacts with objects
// that are not moveable or are heavier than the minimum mass; the angular
// velocity (when asked for) keeps only its part along such a contact's normal.
// A null object leaves both as they are.
void PhysComputeSlideDirection(IPhysicsObject *pObject, const Vector &velocity, const Vector &angularVelocity,
							   Vector *pOutVelocity, Vector *pOutAngularVelocity, float minMass);

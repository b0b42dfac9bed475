// The velocity of an object made to slide along what it rests against: it is
// not pushed into fixed objects or objects heavier than a limit.
#pragma once

#include "interfaces/iqphysicsobject.h"

// For every contact of the object whose other object is not movable or is
// heavier than minMass: the part of the velocity that goes into the other
// object is removed and the angular velocity (when pOutAngular is given) keeps
// only its part about the contact normal.
void PhysComputeSlideDirection(IPhysicsObject *pObject, const Vector &velocity, const AngularImpulse &angular,
							   Vector *pOutVelocity, AngularImpulse *pOutAngular, float minMass);

// Splits a world force acting at a world point into the push through the
// body's mass centre and the turn it causes.
#pragma once

#include "interfaces/iqphysicsobject.h"

// linear = the force (world space); angular = (point - mass centre) x force
// about the body's axes, in degrees (object space).
void PhysForceAtPosition(const IPhysicsObject *pObject, const Vector &worldForce, const Vector &worldPosition,
						 Vector &linear, AngularImpulse &localAngular);

// The first component (x, y, z) whose magnitude exceeds 1 - tolerance becomes
// +-1 and the others 0; otherwise the vector is left as it is.
void SnapVectorToAxis(Vector &vector, float tolerance);

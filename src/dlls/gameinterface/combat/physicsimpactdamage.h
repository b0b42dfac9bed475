// The collision event the server's entities receive when their physics objects
// hit something (the impact damage itself is in dlls/physics/impact/).
#pragma once

#include "ostrum1/mathlib/vector.h"

class IPhysicsObject;

// What the physics simulation reports when two objects collide: the two objects
// and their velocities before and after, the contact point and the normal
// (pointing from object 0 to object 1).
struct gamephyscontact_t
{
	IPhysicsObject *pObjects[2] = {nullptr, nullptr};
	Vector preVelocity[2];
	Vector postVelocity[2];
	Vector preAngularVelocity[2];
	Vector contactPoint;
	Vector contactNormal;
};

// The collision event the server's entities receive when their physics objects
// hit something (the impact damage itself is in dlls/physics/impact/).
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class IPhysicsObject;

// What the physics simulation reports when two objects collide: the two objects,
// their surface properties, whether the contact counts as a collision and as a
// shadow collision, the seconds since the pair last met and the speed at which
// they met; their velocities before and after, the contact point and the normal
// (pointing from object 0 to object 1), and the entities owning them.
struct gamephyscontact_t
{
	IPhysicsObject *pObjects[2] = {nullptr, nullptr};
	int surfaceProps[2] = {0, 0};
	bool isCollision = true;
	bool isShadowCollision = false;
	float deltaCollisionTime = 0.0f;
	float collisionSpeed = 0.0f;
	Vector preVelocity[2] = {Vector(0, 0, 0), Vector(0, 0, 0)};
	Vector postVelocity[2] = {Vector(0, 0, 0), Vector(0, 0, 0)};
	Vector preAngularVelocity[2] = {Vector(0, 0, 0), Vector(0, 0, 0)};
	Vector contactPoint{0, 0, 0};
	Vector contactNormal{0, 0, 0};
	CBaseEntity *pEntities[2] = {nullptr, nullptr};
};

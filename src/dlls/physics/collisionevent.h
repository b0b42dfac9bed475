// The server's collision listener: each contact the physics step reports goes
// to the entities owning the two bodies, as the collision event they receive.
#pragma once

#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "interfaces/iqphysics.h"

class CBaseEntity;

// An entity that reacts to the collisions of its body; index is the side of the
// event that is this entity.
class IPhysicsCollisionEntity
{
public:
	virtual void PhysicsCollision(int index, const gamephyscontact_t *pEvent) = 0;

protected:
	~IPhysicsCollisionEntity() = default;
};

class CCollisionEvent final : public IPhysicsCollisionEvent
{
public:
	// Both sides are told, in order; an entity that is both sides is told once.
	void PostCollision(physcontact_t *pEvent) override;
};

CCollisionEvent &PhysCollisionEvents();

// The entity owning a side's body (its game data), or null.
CBaseEntity *PhysCollisionEntity(const gamephyscontact_t &event, int index);
// The speed at which the two bodies met.
float PhysCollisionSpeed(const gamephyscontact_t &event);

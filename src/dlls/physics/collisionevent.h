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

	// Touch events raised while this is set wait for the queue run after the step.
	void SetBufferTouchEvents(bool bBuffer) { m_bBufferTouchEvents = bBuffer; }
	// Whether a listener or solver callback is running now.
	bool IsInCallback() const { return m_nCallbackDepth > 0; }
	// Runs the work the step queued, after each physics step.
	void RunQueuesAfterStep();

private:
	int m_nCallbackDepth = 0;
	bool m_bBufferTouchEvents = false;
};

CCollisionEvent &PhysCollisionEvents();

// The entity owning a side's body (its game data), or null.
CBaseEntity *PhysCollisionEntity(const gamephyscontact_t &event, int index);
// The speed at which the two bodies met.
float PhysCollisionSpeed(const gamephyscontact_t &event);

/*
 * Runs the collision listener's queues after a step, drops them when a level ends, and holds the
 * one listener that everything shares. The callbacks fill the queues during the step, and
 * RunQueuesAfterStep empties them in a fixed order. Two small helpers read the owner and the
 * meeting speed out of a contact.
 */
#include "dlls/physics/collisionevent.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/sounds/frictionsounds.h"

void CCollisionEvent::RunQueuesAfterStep()
{
	PhysFrictionSoundExpiry();
	UpdateTouchEvents();
	UpdatePenetrationEvents();
	UpdateFluidEvents();
	// Runs before the impulse, velocity and damage queues, so what these actions add to them is
	// applied in the same run.
	UpdatePostStepActions();
	UpdateImpulseEvents();
	UpdateVelocityEvents();
	// Last, so a restored inflictor blends from the velocity that the queued impulses and changes
	// left it.
	UpdateDamageEvents();
}

void CCollisionEvent::ForgetLevel()
{
	m_TouchEvents.clear();
	m_DamageEvents.clear();
	m_DamageInflictors.clear();
	m_PenetrationEvents.clear();
	m_FluidTimers.clear();
	m_ImpulseEvents.clear();
	m_VelocityEvents.clear();
	m_PostStepActions.clear();
	m_bBufferTouchEvents = false;
}

CCollisionEvent &PhysCollisionEvents()
{
	static CCollisionEvent s_CollisionEvents;
	return s_CollisionEvents;
}

CBaseEntity *PhysCollisionEntity(const gamephyscontact_t &event, int index)
{
	IPhysicsObject *pObject = event.pObjects[index];
	return pObject ? static_cast<CBaseEntity *>(pObject->GetGameData()) : nullptr;
}

float PhysCollisionSpeed(const gamephyscontact_t &event)
{
	// Length of the relative velocity before the impact: 300 and -100 along one axis give 400.
	return (event.preVelocity[0] - event.preVelocity[1]).Length();
}

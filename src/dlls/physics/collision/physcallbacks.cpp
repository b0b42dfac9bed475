/*
 * Gives entity code a way to ask for changes to the world without caring whether a physics step is
 * running. Damage to an entity and follow-up work run at once outside callbacks and are otherwise
 * handed to the shared collision listener; collision damage, impulses and velocity changes are
 * handed to it in either case. The listener applies what it holds when its queues run after the
 * step. Questions about penetrations, triggers and inflictor speeds are passed to the same
 * listener. The remaining helpers act directly on an entity's bodies, and the listener's
 * penetration handling uses them too.
 */
#include "dlls/physics/collision/physcallbacks.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "ostrum0/dbg.h"

#include <utility>

namespace
{
// Stops the object and releases every contact it has, so that nothing of
// them pushes it on.
void PhysForceClearVelocity(IPhysicsObject *pObject)
{
	const Vector zero(0, 0, 0);
	const AngularImpulse zeroAngular(0, 0, 0);
	pObject->SetVelocity(&zero, &zeroAngular);
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	if (!pSnapshot)
		return;
	// The loop ends once releasing has used up the contacts of the snapshot, which is then handed
	// back to the object that made it.
	while (pSnapshot->IsValid())
		pSnapshot->ReleaseContact();
	pObject->DestroyFrictionSnapshot(pSnapshot);
}

void SetObjectGameFlag(IPhysicsObject *pObject, unsigned short flag, bool bSet)
{
	const unsigned short flags = pObject->GetGameFlags();
	// Only the given bit changes. The casts are needed because the bit operations widen the flags
	// to int.
	pObject->SetGameFlags(bSet ? static_cast<unsigned short>(flags | flag) : static_cast<unsigned short>(flags & ~flag));
}
} // namespace

void PhysCallbackDamage(CBaseEntity *pEntity, const CTakeDamageInfo &info)
{
	if (!pEntity)
		return;
	if (!PhysIsInCallback())
	{
		pEntity->TakeDamage(info);
		return;
	}
	CBaseEntity *pInflictor = info.GetInflictor();
	IPhysicsObject *pInflictorObject = pInflictor ? pInflictor->GetPhysicsObject() : nullptr;
	// No velocities from before an impact are known here, so the restore is turned off and the
	// zero vectors are not stored.
	PhysCollisionEvents().AddDamageEvent(pEntity, info, pInflictorObject, false, Vector(0, 0, 0),
										 AngularImpulse(0, 0, 0));
	if (pInflictor)
		DevMsg(2, "Warning: Physics damage event with no recovery info!\nObjects: %s, %s\n", pEntity->GetClassname(),
			   pInflictor->GetClassname());
}

void PhysCallbackDamageFromCollision(CBaseEntity *pEntity, const CTakeDamageInfo &info,
									 const gamephyscontact_t &event, int index)
{
	// The index is the side that takes the damage and must be 0 or 1; side 0 is hurt by body 1,
	// whose velocities before the impact are saved.
	const int other = 1 - index;
	PhysCollisionEvents().AddDamageEvent(pEntity, info, event.pObjects[other], true, event.preVelocity[other],
										 event.preAngularVelocity[other]);
}

void PhysCallbackImpulse(IPhysicsObject *pObject, const Vector &impulse, const AngularImpulse &angularImpulse)
{
	// Queued even outside a callback, unlike PhysCallbackDamage, so the impulse takes effect only
	// when the queues next run.
	if (pObject)
		PhysCollisionEvents().AddImpulseEvent(pObject, impulse, angularImpulse);
}

void PhysCallbackSetVelocity(IPhysicsObject *pObject, const Vector &velocity)
{
	if (pObject)
		PhysCollisionEvents().AddSetVelocityEvent(pObject, velocity);
}

void PhysCallbackAfterStep(CBaseEntity *pEntity, std::function<void(CBaseEntity *)> action)
{
	if (!pEntity || !action)
		return;
	if (!PhysIsInCallback())
	{
		action(pEntity);
		return;
	}
	PhysCollisionEvents().AddPostStepAction(pEntity, std::move(action));
}

void PhysGetPenetratingEntities(CBaseEntity *pEntity, std::vector<CBaseEntity *> &list)
{
	PhysCollisionEvents().GetPenetratingEntities(pEntity, list);
}

bool PhysGetTriggerEvent(triggerevent_t *pEvent, CBaseEntity *pTriggerEntity)
{
	return PhysCollisionEvents().GetTriggerEvent(pEvent, pTriggerEntity);
}

void PhysForceEntityToSleep(CBaseEntity *pEntity, IPhysicsObject *pObject)
{
	// Only the given object is tested for being moveable; the loop below then stops every body of
	// the entity.
	if (!pEntity || !pObject || !pObject->IsMoveable())
		return;
	DevMsg(2, "Putting entity to sleep: %s\n", pEntity->GetClassname());
	IPhysicsObject *pList[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(pList, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < count; ++i)
	{
		// Velocity and contacts go first, so that the body is at rest when it is told to sleep.
		PhysForceClearVelocity(pList[i]);
		pList[i]->Sleep();
	}
}

bool PhysGetDamageInflictorVelocityStartOfFrame(IPhysicsObject *pObject, Vector &velocity,
												 AngularImpulse &angularVelocity)
{
	// Answers only while damage that asked for a restore is waiting; the records are emptied once
	// the damage queue has run.
	return PhysCollisionEvents().GetInflictorVelocity(pObject, velocity, angularVelocity);
}

void PhysEnableFloating(IPhysicsObject *pObject, bool bEnable)
{
	if (!pObject)
		return;
	const unsigned short flags = pObject->GetCallbackFlags();
	pObject->SetCallbackFlags(bEnable ? static_cast<unsigned short>(flags | PHYSCALLBACKFLAG_FLOATS)
									  : static_cast<unsigned short>(flags & ~PHYSCALLBACKFLAG_FLOATS));
}

void PhysSetPenetratingFlag(CBaseEntity *pEntity, bool bPenetrating)
{
	if (!pEntity)
		return;
	IPhysicsObject *pList[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(pList, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < count; ++i)
	{
		// Static bodies keep their flags. With several bodies, the mark goes on all the others and
		// not just on the one that overlaps.
		if (!pList[i]->IsStatic())
			SetObjectGameFlag(pList[i], PHYSGAME_PENETRATING, bPenetrating);
	}
}

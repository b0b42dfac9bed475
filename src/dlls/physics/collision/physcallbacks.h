// What entities call from inside physics callbacks: damage, impulses and
// velocity changes that wait for the end of the step, and the questions about
// penetrating pairs, triggers and the speed of a body that did damage; with
// the helpers that put an entity's bodies to sleep and set their flags.
#pragma once

#include "dlls/physics/collisionevent.h"

#include <functional>
#include <vector>

class CBaseEntity;
class CTakeDamageInfo;

// At once when no physics step or callback runs; else queued until the step is over.
void PhysCallbackDamage(CBaseEntity *pEntity, const CTakeDamageInfo &info);
// Queued, with the other body of the event as the inflictor whose speed before
// the impact comes back when the damage takes the entity out.
void PhysCallbackDamageFromCollision(CBaseEntity *pEntity, const CTakeDamageInfo &info,
									 const gamephyscontact_t &event, int index);
void PhysCallbackImpulse(IPhysicsObject *pObject, const Vector &impulse, const AngularImpulse &angularImpulse);
void PhysCallbackSetVelocity(IPhysicsObject *pObject, const Vector &velocity);
// Work that moves bodies or makes and removes entities: at once when no
// physics step or callback runs; else after the step, unless the entity has
// gone by then.
void PhysCallbackAfterStep(CBaseEntity *pEntity, std::function<void(CBaseEntity *)> action);

// Appends every live entity that penetrates the entity.
void PhysGetPenetratingEntities(CBaseEntity *pEntity, std::vector<CBaseEntity *> &list);
// The trigger context while the trigger entity's enter or leave callback runs.
bool PhysGetTriggerEvent(triggerevent_t *pEvent, CBaseEntity *pTriggerEntity);
// Stops and puts to sleep every body of the entity when the object is moveable.
void PhysForceEntityToSleep(CBaseEntity *pEntity, IPhysicsObject *pObject);
// The velocities of the body before the impact whose damage waits; false without one.
bool PhysGetDamageInflictorVelocityStartOfFrame(IPhysicsObject *pObject, Vector &velocity,
												 AngularImpulse &angularVelocity);
// Floating in fluids on or off; nothing for a null object.
void PhysEnableFloating(IPhysicsObject *pObject, bool bEnable);
// The penetrating mark of every non-static body of the entity; nothing for a null entity.
void PhysSetPenetratingFlag(CBaseEntity *pEntity, bool bPenetrating);

// HitContact: the collision report of an entity's body running into another
// body, as the physics tests hand it to the entity.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/gameinterface/combat/physicsimpactdamage.h"

// The entity's body (side 0) at the velocity meets the other body, owned by the
// other entity, which stands still; the entity comes out at half the velocity.
// The normal points from the entity into the other; the contact point lies 4
// units along it from the entity's origin.
inline gamephyscontact_t HitContact(CBaseEntity *pEntity, IPhysicsObject *pOther, CBaseEntity *pOtherEntity,
									const Vector &velocity, const Vector &normal)
{
	gamephyscontact_t event;
	event.pObjects[0] = pEntity->GetPhysicsObject();
	event.pObjects[1] = pOther;
	event.collisionSpeed = velocity.Length();
	const Vector still(0.0f, 0.0f, 0.0f);
	event.preVelocity[0] = velocity;
	event.preVelocity[1] = still;
	event.postVelocity[0] = velocity * 0.5f;
	event.postVelocity[1] = still;
	event.preAngularVelocity[0] = still;
	event.preAngularVelocity[1] = still;
	event.contactPoint = pEntity->GetAbsOrigin() + normal * 4.0f;
	event.contactNormal = normal;
	event.pEntities[0] = pEntity;
	event.pEntities[1] = pOtherEntity;
	return event;
}

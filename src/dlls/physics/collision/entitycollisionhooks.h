// The default reactions of an entity to what its bodies meet: the handling
// every entity's collision handler starts from, and the scrape sound of its
// friction handler (CBaseEntity::PhysicsFriction).
#pragma once

class CBaseEntity;
struct gamephyscontact_t;

// The base collision handling of the entity that is side index of the event:
// the impact sound of its surface against the other's, the screen shake of a
// heavy body hitting the world, and dust off the surface it hit.
void PhysEntityBaseCollision(CBaseEntity *pEntity, int index, const gamephyscontact_t *pEvent);

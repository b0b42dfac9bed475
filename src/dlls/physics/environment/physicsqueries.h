// What other code asks of the physics world: whether a physics callback is
// running, an entity's mass, the object of a named entity, and the entities
// whose objects are awake.
#pragma once

#include <functional>

class CBaseEntity;
class IPhysicsObject;

// True inside the environment's step or while a collision callback runs.
bool PhysIsInCallback();
// The masses of the entity's objects together (at most 32 objects).
float PhysGetEntityMass(CBaseEntity *pEntity);
// The object of the first entity of the name that has one; null for an empty
// name or none. A second such entity is reported as a developer warning,
// followed by a "Found" line for every later entity of the name.
IPhysicsObject *FindPhysicsObjectByName(const char *pszName);
// Calls the callback with the owner of every awake object, in the environment's order.
void PhysForEachActiveEntity(const std::function<void(CBaseEntity *)> &callback);

// The pairs of entities, and of physics objects, whose collisions are switched
// off, kept in the level's object pair hash of the physics library, and the
// physics interface whose solid pair rules decide among one model's objects.
#pragma once

class CBaseEntity;
class IPhysicsObject;

// The pairs live in the level's object pair hash (`g_pPhysicsPairHash`); while
// no level runs there is none, and no pair is switched off.

// The entities themselves go into the hash; every object of both re-checks its filter.
void PhysDisableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1);
void PhysEnableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1);
// The owners (game data) of the two objects as an entity pair.
void PhysDisableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
void PhysEnableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
// The objects themselves go into the hash and re-check their filters unless static.
void PhysDisableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
void PhysEnableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
// Whether the entity is a member of any switched-off pair.
bool PhysEntityInExcludedPair(const CBaseEntity *pEntity);
// Whether the two entities form a switched-off pair (in either order).
bool PhysEntityCollisionsAreDisabled(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1);
// Whether the two objects themselves form a switched-off pair.
bool PhysEntityCollisionsAreDisabled(const IPhysicsObject *pObject0, const IPhysicsObject *pObject1);

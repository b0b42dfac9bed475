// The pairs of entities, and of physics objects, whose collisions are switched
// off, kept in the level's object pair hash of the physics library, and the
// physics interface whose solid pair rules decide among one model's objects.
#pragma once

class CBaseEntity;
class IPhysicsObject;
class IPhysicsObjectPairHash;
class IQPhysics;

// The level's object pair hash (made with the level's environment); null while
// no level runs, and then no pair is switched off.
extern IPhysicsObjectPairHash *g_pPhysicsObjectPairHash;
// "QPhysics030"; null before start-up.
extern IQPhysics *g_pQPhysics;

// The entities themselves go into the hash; every object of both re-checks its filter.
void PhysDisableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1);
void PhysEnableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1);
// The objects themselves go into the hash and re-check their filters unless static.
void PhysDisableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
void PhysEnableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
// Whether the entity is a member of any switched-off pair.
bool PhysEntityInExcludedPair(const CBaseEntity *pEntity);
// Whether the two entities form a switched-off pair (in either order).
bool PhysEntityCollisionsAreDisabled(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1);

// The physics collision-pair exclusion set: pairs of entities whose collisions
// are turned off. This first form keeps the pairs by entity handle, apart from
// the physics library's objects.
#pragma once

class CBaseEntity;

void PhysDisableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1);
void PhysEnableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1);
// Whether the entity is a member of any excluded pair.
bool PhysEntityInExcludedPair(const CBaseEntity *pEntity);
// Whether the two entities form an excluded pair (in either order).
bool PhysEntityPairExcluded(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1);
void PhysClearExcludedPairs();

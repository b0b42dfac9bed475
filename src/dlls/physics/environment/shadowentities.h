// The entities whose physics shadows follow their game movement (players,
// NPCs): after each physics step every listed entity whose object is awake
// gets its shadow update.
#pragma once

class CBaseEntity;

// Lists the entity once.
void PhysAddShadowEntity(CBaseEntity *pEntity);
// Unlists the entity, and every listed entity that no longer exists.
void PhysRemoveShadowEntity(CBaseEntity *pEntity);
bool PhysIsShadowEntity(const CBaseEntity *pEntity);
// The shadow update after a step. An entity that no longer exists is reported
// once ("Dangling pointer to physics entity!!!") and unlisted.
void PhysUpdateShadowEntities();
// Unlists every entity (the level ends).
void PhysClearShadowEntities();

// Helpers of the simple entity classes.
#pragma once

class CBaseEntity;
class Vector;

// Creates and spawns an "entity_blocker" with the given box (no physics object yet).
CBaseEntity *CreateEntityBlocker(const Vector &origin, const Vector &mins, const Vector &maxs, CBaseEntity *pOwner);

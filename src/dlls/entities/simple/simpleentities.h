// Helpers of the simple entity classes.
#pragma once

#include "dlls/entities/base/baseentity.h"

// Creates and spawns an "entity_blocker" with the given box (no physics object yet).
CBaseEntity *CreateEntityBlocker(const Vector &origin, const Vector &mins, const Vector &maxs, CBaseEntity *pOwner);

// Uses every entity of the name (procedural names resolved for the activator),
// in list order, skipping those whose removal is pending; nothing for no name.
void FireTargets(const char *pszTargetName, CBaseEntity *pActivator, CBaseEntity *pCaller, USE_TYPE useType,
				 float value);

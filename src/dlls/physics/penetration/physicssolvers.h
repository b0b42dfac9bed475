// The penetration solvers' creation: an NPC solver for an NPC and a physics
// object inside each other, an entity solver for a moving entity blocked by a
// physics object; both refuse a pair whose collisions are already off.
#pragma once

#include "dlls/physics/penetration/physicsentitysolver.h"
#include "dlls/physics/penetration/physicsnpcsolver.h"

// With disableCollisions the two are pushed apart with collisions off;
// without, the NPC's navigation ignores the object while the two touch (null
// while another solver still keeps it so).
CPhysicsNPCSolver *NPCPhysics_CreateSolver(CAI_BaseNPC *pNPC, CBaseEntity *pPhysicsEntity, bool disableCollisions,
										   float separationDuration);
CPhysicsEntitySolver *EntityPhysics_CreateSolver(CBaseEntity *pMovingEntity, CBaseEntity *pPhysicsBlocker,
												 float separationDuration);
// Whether a live NPC solver joins exactly these two.
bool NPCPhysics_SolverExists(CBaseEntity *pNPC, CBaseEntity *pPhysicsEntity);

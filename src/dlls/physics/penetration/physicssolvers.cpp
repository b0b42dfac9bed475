/*
 * Creates solver entities by class name, gives them their pair through Init and spawns them. Null
 * is a normal result that callers must expect: it means that an entity was missing, the pair was
 * refused or the creation failed.
 */
#include "dlls/physics/penetration/physicssolvers.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionpairs.h"

CPhysicsNPCSolver *NPCPhysics_CreateSolver(CAI_BaseNPC *pNPC, CBaseEntity *pPhysicsEntity, bool disableCollisions,
										   float separationDuration)
{
	if (!pNPC || !pPhysicsEntity)
		return nullptr;
	// Each mode has its own test for a pair already handled. A navigation solver holds the ignore
	// time at FLT_MAX, so a second request is refused until that time is reset.
	if (disableCollisions)
	{
		if (PhysEntityCollisionsAreDisabled(pNPC, pPhysicsEntity))
			return nullptr;
	}
	else if (pPhysicsEntity->m_flNavIgnoreUntilTime >= CurrentTime())
		return nullptr;
	auto *pSolver = static_cast<CPhysicsNPCSolver *>(CreateEntityByName("physics_npc_solver"));
	if (!pSolver)
		return nullptr;
	// Init must precede the spawn, because Spawn already acts on the pair, the mode and the
	// duration.
	pSolver->Init(pNPC, pPhysicsEntity, disableCollisions, separationDuration);
	DispatchSpawn(pSolver);
	return pSolver;
}

CPhysicsEntitySolver *EntityPhysics_CreateSolver(CBaseEntity *pMovingEntity, CBaseEntity *pPhysicsBlocker,
												 float separationDuration)
{
	if (!pMovingEntity || !pPhysicsBlocker || PhysEntityCollisionsAreDisabled(pMovingEntity, pPhysicsBlocker))
		return nullptr;
	auto *pSolver = static_cast<CPhysicsEntitySolver *>(CreateEntityByName("physics_entity_solver"));
	if (!pSolver)
		return nullptr;
	pSolver->Init(pMovingEntity, pPhysicsBlocker, separationDuration);
	DispatchSpawn(pSolver);
	return pSolver;
}

bool NPCPhysics_SolverExists(CBaseEntity *pNPC, CBaseEntity *pPhysicsEntity)
{
	for (CPhysicsNPCSolver *pSolver = FirstNPCSolver(); pSolver; pSolver = pSolver->m_pNext)
	{
		// A solver leaves the list only in its destructor, so one already marked for deletion can
		// still be met here.
		if (!pSolver->IsMarkedForDeletion() && pSolver->Joins(pNPC, pPhysicsEntity))
			return true;
	}
	return false;
}

/*
 * Switches off collisions between two entities for a set time and puts them back when the solver
 * is removed. Init must come before Spawn, which starts the timer and changes the blocker; Think
 * only removes the solver, and UpdateOnRemove does the undoing, so an early removal restores
 * things as well.
 */
#include "dlls/physics/penetration/physicsentitysolver.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionpairs.h"
#include "game_shared/collision/collisiongroups.h"

ENTITY_FACTORY(physics_entity_solver, CPhysicsEntitySolver);

DATADESC_BEGIN(CPhysicsEntitySolver)
	DATADESC_MEMBER(m_hMovingEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hPhysicsBlocker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_separationDuration, FIELD_FLOAT),
	DATADESC_MEMBER(m_cancelTime, FIELD_TIME),
	DATADESC_MEMBER(m_savedCollisionGroup, FIELD_INTEGER),
DATADESC_END(CPhysicsEntitySolver)

void CPhysicsEntitySolver::Init(CBaseEntity *pMovingEntity, CBaseEntity *pPhysicsBlocker, float separationDuration)
{
	m_hMovingEntity = pMovingEntity;
	m_hPhysicsBlocker = pPhysicsBlocker;
	m_separationDuration = separationDuration;
}

void CPhysicsEntitySolver::Spawn()
{
	m_cancelTime = CurrentTime() + m_separationDuration;
	SetNextThink(m_cancelTime);
	CBaseEntity *pMoving = m_hMovingEntity.Get();
	CBaseEntity *pBlocker = m_hPhysicsBlocker.Get();
	if (!pBlocker)
		return;
	if (pMoving)
		PhysDisableEntityCollisions(pMoving, pBlocker);
	// Saved with the game, because after a restore the blocker may already be debris and its
	// former group could no longer be read from it.
	m_savedCollisionGroup = pBlocker->GetCollisionGroup();
	pBlocker->SetCollisionGroup(COLGROUP_DEBRIS);
}

void CPhysicsEntitySolver::OnRestore()
{
	BaseClass::OnRestore();
	CBaseEntity *pMoving = m_hMovingEntity.Get();
	CBaseEntity *pBlocker = m_hPhysicsBlocker.Get();
	// Only the pair is switched off again; m_savedCollisionGroup must keep the value taken at
	// spawn.
	if (pMoving && pBlocker)
		PhysDisableEntityCollisions(pMoving, pBlocker);
}

void CPhysicsEntitySolver::Think()
{
	UTIL_Remove(this);
}

void CPhysicsEntitySolver::UpdateOnRemove()
{
	CBaseEntity *pMoving = m_hMovingEntity.Get();
	CBaseEntity *pBlocker = m_hPhysicsBlocker.Get();
	if (pBlocker)
	{
		if (pMoving)
			PhysEnableEntityCollisions(pMoving, pBlocker);
		pBlocker->SetCollisionGroup(m_savedCollisionGroup);
	}
	BaseClass::UpdateOnRemove();
}

// CPhysicsEntitySolver ("physics_entity_solver"): lets a moving entity (a
// door, a train, a prop) pass through the physics object that blocks it for a
// while: collisions between the two are off and the blocker is debris until the
// solver goes, when both are put back.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CPhysicsEntitySolver : public CLogicalEntity
{
public:
	CLASS_ALIASES(CPhysicsEntitySolver, CLogicalEntity);
	DATADESC_DECLARE();

	void Init(CBaseEntity *pMovingEntity, CBaseEntity *pPhysicsBlocker, float separationDuration);
	void Spawn() override;
	// The level's switched-off pairs are not saved: the pair goes off again.
	void OnRestore() override;
	void Think() override;
	void UpdateOnRemove() override;

	EHANDLE m_hMovingEntity;
	EHANDLE m_hPhysicsBlocker;
	float m_separationDuration = 0.0f;
	float m_cancelTime = 0.0f;
	int m_savedCollisionGroup = 0;
};

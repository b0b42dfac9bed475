// CPhysConstraintSystem ("phys_constraintsystem"): a group of constraints the
// physics library solves together; constraints name it by "constraintsystem".
#pragma once

#include "dlls/entities/base/pointentities.h"

class IPhysicsConstraintGroup;

class CPhysConstraintSystem : public CLogicalEntity
{
public:
	CLASS_ALIASES(CPhysConstraintSystem, CLogicalEntity);
	DATADESC_DECLARE();

	~CPhysConstraintSystem() override;
	void Spawn() override;

	IPhysicsConstraintGroup *GetGroup() const { return m_pMachine; }

	IPhysicsConstraintGroup *m_pMachine = nullptr;
	int m_additionalIterations = 0;
};

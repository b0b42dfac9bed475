/*
 * Makes one library constraint group at spawn, with the extra iterations from the entity's key,
 * and destroys it together with the entity.
 */
#include "dlls/physics/constraints/physconstraintsystem.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "interfaces/iqphysicsconstraints.h"

ENTITY_FACTORY(phys_constraintsystem, CPhysConstraintSystem);

DATADESC_BEGIN(CPhysConstraintSystem)
	DATADESC_CUSTOM(m_pMachine, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT_GROUP)),
	DATADESC_KEY(m_additionalIterations, FIELD_INTEGER, "additionaliterations"),
DATADESC_END(CPhysConstraintSystem)

CPhysConstraintSystem::~CPhysConstraintSystem()
{
	// The environment can be gone before the entity, and the group can be destroyed only through
	// it here.
	if (m_pMachine && physenv)
		physenv->DestroyConstraintGroup(m_pMachine);
}

void CPhysConstraintSystem::Spawn()
{
	// Without an environment m_pMachine stays null, and so does what GetGroup returns.
	if (!physenv)
		return;
	jointgroupdesc_t group;
	group.additionalIterations = m_additionalIterations;
	group.minErrorTicks = 15;
	group.errorTolerance = 3.0f;
	m_pMachine = physenv->CreateConstraintGroup(group);
}

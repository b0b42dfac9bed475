#include "qphysics/constraints/physicsconstraintgroup.h"

#include "ostrum1/text/numberconvert.h"
#include "qphysics/constraints/physicsconstraint.h"

#include <algorithm>

namespace
{
// Bullet's own solver passes, to which a group adds its own.
constexpr int CONSTRAINTGROUP_BASE_ITERATIONS = 10;
// The most a group adds: a level may ask any number, and every pass costs each step.
constexpr int CONSTRAINTGROUP_MAX_ADDITIONAL_ITERATIONS = 250;
} // namespace

CPhysicsConstraintGroup::CPhysicsConstraintGroup(const jointgroupdesc_t &params) : m_Params(params)
{
}

CPhysicsConstraintGroup::~CPhysicsConstraintGroup()
{
	// The members hold on their own from now on.
	const std::vector<CPhysicsConstraint *> members = m_Members;
	for (CPhysicsConstraint *pConstraint : members)
		pConstraint->SetGroup(nullptr);
}

void CPhysicsConstraintGroup::Activate()
{
	m_bActive = true;
	for (CPhysicsConstraint *pConstraint : m_Members)
		pConstraint->RefreshHold();
}

void CPhysicsConstraintGroup::ClearErrorState()
{
	m_bErrorState = false;
	m_nTicksOverTolerance = 0;
}

int CPhysicsConstraintGroup::SolverIterations() const
{
	return CONSTRAINTGROUP_BASE_ITERATIONS +
		   std::clamp(m_Params.additionalIterations, 0, CONSTRAINTGROUP_MAX_ADDITIONAL_ITERATIONS);
}

void CPhysicsConstraintGroup::Add(CPhysicsConstraint *pConstraint)
{
	m_Members.push_back(pConstraint);
}

void CPhysicsConstraintGroup::Remove(CPhysicsConstraint *pConstraint)
{
	std::erase(m_Members, pConstraint);
}

void CPhysicsConstraintGroup::CheckErrors()
{
	const bool bOver = std::any_of(m_Members.begin(), m_Members.end(), [this](const CPhysicsConstraint *pConstraint) {
		return pConstraint->JointError() > m_Params.errorTolerance;
	});
	// A restored count may already stand at the end of the int range.
	m_nTicksOverTolerance = bOver ? SaturatedSum(m_nTicksOverTolerance, 1) : 0;
	if (m_bActive && m_nTicksOverTolerance >= m_Params.minErrorTicks)
		m_bErrorState = true;
}

/*
 * Takes over from the inline check once the grant is used up.
 */
#include "qphysics/environment/collisioncheckbudget.h"

void CCollisionCheckBudget::StartSubstep()
{
	m_nChecks = 0;
	m_nAllowed = COLLISION_CHECKS_BEFORE_ASKING;
	m_bRefusing = false;
}

bool CCollisionCheckBudget::AllowCheckBeyondGrant()
{
	if (m_bRefusing)
		return false;
	if (m_nChecks >= m_nAllowed && m_pSolver)
	{
		const int more = m_pSolver->AdditionalCollisionChecks(m_nChecks);
		if (more <= 0)
		{
			m_bRefusing = true;
			return false;
		}
		// Counted from the checks made: 100 made and 50 granted allow 150.
		m_nAllowed = m_nChecks + more;
	}
	++m_nChecks;
	return true;
}

// CCollisionCheckBudget: how many collision checks (narrow tests of a pair of
// bodies whose boxes overlap) one substep may make. The first
// COLLISION_CHECKS_BEFORE_ASKING are free; then the game's collision solver is
// asked how many more it allows beyond the count so far, and once those are
// used up it is asked again. A pair refused a check keeps its contacts as they
// were; the substep resolves without it. Without a solver nothing is refused.
#pragma once

#include "interfaces/iqphysics.h"

class CCollisionCheckBudget
{
public:
	void SetSolver(IPhysicsCollisionSolver *pSolver) { m_pSolver = pSolver; }
	// A new substep: nothing counted, nothing granted.
	void StartSubstep();
	// Counts one check; false when the budget refuses it.
	bool AllowCheck()
	{
		if (m_bRefusing || m_nChecks >= m_nAllowed)
			return AllowCheckBeyondGrant();
		++m_nChecks;
		return true;
	}
	int ChecksMade() const { return m_nChecks; }

private:
	// A check once the grant so far is used up (or refused).
	bool AllowCheckBeyondGrant();

	IPhysicsCollisionSolver *m_pSolver = nullptr;
	int m_nChecks = 0;
	int m_nAllowed = COLLISION_CHECKS_BEFORE_ASKING;
	// The solver granted nothing more in this substep: every further check is refused.
	bool m_bRefusing = false;
};

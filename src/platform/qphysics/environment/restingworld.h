// CRestingWorld: the environment's Bullet dynamics world, which leaves bodies
// that sleep out of the step's free motion (Bullet would damp and integrate
// their zero velocity each substep), and CReleaseNotingDispatcher: the
// collision dispatcher that notes the pair of each contact manifold it
// releases (by the bodies' serials, lower first), so that touches are
// forgotten with the pair, keeps trigger volumes out of the contact solver and
// checks each pair against the substep's collision-check budget.
#pragma once

#include "qphysics/environment/collisioncheckbudget.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <utility>
#include <vector>

class CRestingWorld final : public btDiscreteDynamicsWorld
{
public:
	using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
	void predictUnconstraintMotion(btScalar timeStep) override;
};

class CReleaseNotingDispatcher final : public btCollisionDispatcher
{
public:
	explicit CReleaseNotingDispatcher(btCollisionConfiguration *pConfiguration);

	void releaseManifold(btPersistentManifold *pManifold) override;
	// A pair with a trigger volume is found but never pushed apart.
	bool needsResponse(const btCollisionObject *pBody0, const btCollisionObject *pBody1) override;
	// The pairs of the manifolds released since the last call.
	std::vector<std::pair<int, int>> TakeReleasedPairs();
	CCollisionCheckBudget &CheckBudget() { return m_CheckBudget; }

private:
	// Looks at the pair only while the budget allows one more check.
	static void CheckPairWithinBudget(btBroadphasePair &pair, btCollisionDispatcher &dispatcher,
									  const btDispatcherInfo &info);

	std::vector<std::pair<int, int>> m_ReleasedPairs;
	CCollisionCheckBudget m_CheckBudget;
};

// CRestingWorld: the environment's Bullet dynamics world, which leaves bodies
// that sleep out of the step's free motion (Bullet would damp and integrate
// their zero velocity each substep), and CReleaseNotingDispatcher: the
// collision dispatcher that notes the pair of each contact manifold it
// releases (by the bodies' serials, lower first), so that touches are
// forgotten with the pair.
#pragma once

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
	using btCollisionDispatcher::btCollisionDispatcher;

	void releaseManifold(btPersistentManifold *pManifold) override;
	// The pairs of the manifolds released since the last call.
	std::vector<std::pair<int, int>> TakeReleasedPairs();

private:
	std::vector<std::pair<int, int>> m_ReleasedPairs;
};

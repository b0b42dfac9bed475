#include "qphysics/environment/restingworld.h"

#include "qphysics/objects/physicsobject.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>

void CRestingWorld::predictUnconstraintMotion(btScalar timeStep)
{
	for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
	{
		btRigidBody *pBody = m_nonStaticRigidBodies[i];
		if (!pBody->isStaticOrKinematicObject() && pBody->isActive())
		{
			pBody->applyDamping(timeStep);
			pBody->predictIntegratedTransform(timeStep, pBody->getInterpolationWorldTransform());
		}
	}
}

void CReleaseNotingDispatcher::releaseManifold(btPersistentManifold *pManifold)
{
	const int serial0 = static_cast<const CPhysicsObject *>(pManifold->getBody0()->getUserPointer())->Serial();
	const int serial1 = static_cast<const CPhysicsObject *>(pManifold->getBody1()->getUserPointer())->Serial();
	m_ReleasedPairs.emplace_back(std::min(serial0, serial1), std::max(serial0, serial1));
	btCollisionDispatcher::releaseManifold(pManifold);
}

std::vector<std::pair<int, int>> CReleaseNotingDispatcher::TakeReleasedPairs()
{
	return std::exchange(m_ReleasedPairs, {});
}

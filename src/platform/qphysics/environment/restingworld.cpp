#include "qphysics/environment/restingworld.h"

#include "interfaces/iqphysicscallbackflags.h"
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

namespace
{
bool RestingWorldIsTrigger(const btCollisionObject *pBody)
{
	const auto *pObject = static_cast<const CPhysicsObject *>(pBody->getUserPointer());
	return pObject && (pObject->GetCallbackFlags() & PHYSCALLBACKFLAG_TRIGGER);
}
} // namespace

CReleaseNotingDispatcher::CReleaseNotingDispatcher(btCollisionConfiguration *pConfiguration)
	: btCollisionDispatcher(pConfiguration)
{
	setNearCallback(&CReleaseNotingDispatcher::CheckPairWithinBudget);
}

bool CReleaseNotingDispatcher::needsResponse(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	if (RestingWorldIsTrigger(pBody0) || RestingWorldIsTrigger(pBody1))
		return false;
	return btCollisionDispatcher::needsResponse(pBody0, pBody1);
}

void CReleaseNotingDispatcher::CheckPairWithinBudget(btBroadphasePair &pair, btCollisionDispatcher &dispatcher,
													 const btDispatcherInfo &info)
{
	auto &self = static_cast<CReleaseNotingDispatcher &>(dispatcher);
	const auto *pBody0 = static_cast<const btCollisionObject *>(pair.m_pProxy0->m_clientObject);
	const auto *pBody1 = static_cast<const btCollisionObject *>(pair.m_pProxy1->m_clientObject);
	if (self.needsCollision(pBody0, pBody1) && !self.m_CheckBudget.AllowCheck())
		return;
	defaultNearCallback(pair, dispatcher, info);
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

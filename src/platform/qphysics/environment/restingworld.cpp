#include "qphysics/environment/restingworld.h"

#include "qphysics/objects/physicsobject.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>

void CRestingWorld::predictUnconstraintMotion(btScalar timeStep)
{
	for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
	{
		btRigidBody *pBody = m_nonStaticRigidBodies[i];
		auto *pObject = static_cast<CPhysicsObject *>(pBody->getUserPointer());
		if (!pBody->isStaticOrKinematicObject() && pBody->isActive())
		{
			pBody->applyDamping(timeStep);
			pObject->LandSubstepAcceleration();
			pBody->predictIntegratedTransform(timeStep, pBody->getInterpolationWorldTransform());
		}
		else
			pObject->DropSubstepAcceleration();
	}
}

void CRestingWorld::performDiscreteCollisionDetection()
{
	btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
	if (m_ContactsFound)
		m_ContactsFound();
}

namespace
{
int RestingWorldSerial(const btCollisionObject *pObject)
{
	return static_cast<const CPhysicsObject *>(pObject->getUserPointer())->Serial();
}

template <typename Item, typename Before>
void RestingWorldSort(btAlignedObjectArray<Item> &items, Before before)
{
	if (items.size() < 2)
		return;
	Item *pFirst = &items[0];
	if (!std::is_sorted(pFirst, pFirst + items.size(), before))
		std::stable_sort(pFirst, pFirst + items.size(), before);
}
} // namespace

void CRestingWorld::PutInOrder(const std::function<long long(const btTypedConstraint *)> &jointRank)
{
	auto bySerial = [](const btCollisionObject *pFirst, const btCollisionObject *pSecond) {
		return RestingWorldSerial(pFirst) < RestingWorldSerial(pSecond);
	};
	RestingWorldSort(m_collisionObjects, bySerial);
	for (int i = 0; i < m_collisionObjects.size(); ++i)
		m_collisionObjects[i]->setWorldArrayIndex(i);
	RestingWorldSort(m_nonStaticRigidBodies, bySerial);
	RestingWorldSort(m_constraints, [&jointRank](const btTypedConstraint *pFirst, const btTypedConstraint *pSecond) {
		return jointRank(pFirst) < jointRank(pSecond);
	});
}

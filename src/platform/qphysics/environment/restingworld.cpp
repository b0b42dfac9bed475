/*
 * Steps a Bullet world in which awake dynamic bodies alone go through damping and motion
 * prediction, and which can sort its body and joint arrays on request. Adding or removing a body
 * records its slot in user index 2 and marks the body arrays as possibly unsorted. PutInOrder
 * sorts them and rewrites the slots that moved. The code relies on each body's user pointer being
 * a CPhysicsObject, and on nothing else writing user index 2.
 */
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
			// This has to come before the prediction below, so that the predicted transform
			// already includes the velocity it adds.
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

// Whether the items were out of order (and are sorted now).
template <typename Item, typename Before>
bool RestingWorldSort(btAlignedObjectArray<Item> &items, Before before)
{
	if (items.size() < 2)
		return false;
	Item *pFirst = &items[0];
	// The check costs one pass and lets callers skip renumbering when nothing moved.
	if (std::is_sorted(pFirst, pFirst + items.size(), before))
		return false;
	std::stable_sort(pFirst, pFirst + items.size(), before);
	return true;
}
} // namespace

void CRestingWorld::addRigidBody(btRigidBody *pBody)
{
	btDiscreteDynamicsWorld::addRigidBody(pBody);
	NoteAdded(pBody);
}

void CRestingWorld::addRigidBody(btRigidBody *pBody, int group, int mask)
{
	btDiscreteDynamicsWorld::addRigidBody(pBody, group, mask);
	NoteAdded(pBody);
}

void CRestingWorld::NoteAdded(btRigidBody *pBody)
{
	// Bullet appends only non-static bodies to this array, so finding the body in the last slot
	// tells whether it joined. A third moving body gets 2, a static one -1.
	const int last = m_nonStaticRigidBodies.size() - 1;
	pBody->setUserIndex2(last >= 0 && m_nonStaticRigidBodies[last] == pBody ? last : -1);
	m_bBodiesMayBeOutOfOrder = true;
}

void CRestingWorld::removeRigidBody(btRigidBody *pBody)
{
	// The slot recorded on adding decides the path, not the body's present flags. With five moving
	// bodies, removing slot 1 swaps slots 1 and 4, pops the end and renumbers the moved body to 1.
	const int index = pBody->getUserIndex2();
	m_bBodiesMayBeOutOfOrder = true;
	// A static body never joined the moving bodies.
	if (index < 0)
	{
		btCollisionWorld::removeCollisionObject(pBody);
		return;
	}
	const int last = m_nonStaticRigidBodies.size() - 1;
	m_nonStaticRigidBodies.swap(index, last);
	m_nonStaticRigidBodies.pop_back();
	if (index < last)
		m_nonStaticRigidBodies[index]->setUserIndex2(index);
	pBody->setUserIndex2(-1);
	btCollisionWorld::removeCollisionObject(pBody);
}

void CRestingWorld::PutInOrder(const std::function<long long(const btTypedConstraint *)> &jointRank)
{
	auto bySerial = [](const btCollisionObject *pFirst, const btCollisionObject *pSecond) {
		return RestingWorldSerial(pFirst) < RestingWorldSerial(pSecond);
	};
	// Bodies change places only by coming and going (Bullet keeps each one's
	// place in the world's list up to date itself).
	if (m_bBodiesMayBeOutOfOrder)
	{
		if (RestingWorldSort(m_collisionObjects, bySerial))
		{
			// Bullet removes an object by its world array index, so a stale index would take out
			// the wrong one.
			for (int i = 0; i < m_collisionObjects.size(); ++i)
				m_collisionObjects[i]->setWorldArrayIndex(i);
		}
		if (RestingWorldSort(m_nonStaticRigidBodies, bySerial))
		{
			for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
				m_nonStaticRigidBodies[i]->setUserIndex2(i);
		}
		m_bBodiesMayBeOutOfOrder = false;
	}
	// No flag covers the joints, so their order is checked on each call.
	RestingWorldSort(m_constraints, [&jointRank](const btTypedConstraint *pFirst, const btTypedConstraint *pSecond) {
		return jointRank(pFirst) < jointRank(pSecond);
	});
}

/*
 * Reports overlap of a pair through a manifold that is borrowed from the dispatcher for the
 * algorithm's whole life and rebuilt on each processCollision call.
 */
#include "qphysics/environment/triggeroverlapalgorithm.h"

#include "qphysics/collision/shapeseparation.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

CTriggerOverlapAlgorithm::CTriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo &info,
												   const btCollisionObject *pFirst, const btCollisionObject *pSecond)
	: btCollisionAlgorithm(info), m_pManifold(m_dispatcher->getNewManifold(pFirst, pSecond))
{
}

CTriggerOverlapAlgorithm::~CTriggerOverlapAlgorithm()
{
	m_dispatcher->releaseManifold(m_pManifold);
}

void CTriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper *pFirst,
												const btCollisionObjectWrapper *pSecond, const btDispatcherInfo &,
												btManifoldResult *)
{
	// The wrappers come in the manifold's order: the pair keeps its bodies' order.
	const btTransform &firstPlace = pFirst->getWorldTransform();
	const btTransform &secondPlace = pSecond->getWorldTransform();
	const btScalar threshold = m_pManifold->getContactBreakingThreshold();
	const btScalar gap =
		ShapeSeparation(*pFirst->getCollisionShape(), firstPlace, *pSecond->getCollisionShape(), secondPlace, threshold);
	// Clearing comes before the distance test, so a separated pair ends up empty and a lasting
	// overlap does not pile up points.
	m_pManifold->clearManifold();
	// A gap equal to the threshold still counts as overlap.
	if (gap > threshold)
		return;
	// One point halfway between the bodies stands for the overlap.
	const btVector3 middle = (firstPlace.getOrigin() + secondPlace.getOrigin()) * btScalar(0.5);
	// The same world point is stored in each body's local frame: origins at x = 0 and x = 4 give x
	// = 2. The normal is a fixed axis, not a measured direction.
	btManifoldPoint point(firstPlace.invXform(middle), secondPlace.invXform(middle), btVector3(0, 0, 1), gap);
	point.m_positionWorldOnA = middle;
	point.m_positionWorldOnB = middle;
	m_pManifold->addManifoldPoint(point);
}

#include "qphysics/environment/environmentbroadphase.h"

#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>

namespace
{
bool EnvironmentBroadphaseOwnerIsTrigger(const void *pUserPtr)
{
	const auto *pBody = static_cast<const btCollisionObject *>(pUserPtr);
	const auto *pObject = pBody ? static_cast<const CPhysicsObject *>(pBody->getUserPointer()) : nullptr;
	return pObject && pObject->IsTrigger();
}
} // namespace

CEnvironmentBroadphase::~CEnvironmentBroadphase()
{
	for (btDbvtProxy *pProxy : m_TriggerProxies)
		delete pProxy;
}

btBroadphaseProxy *CEnvironmentBroadphase::createProxy(const btVector3 &aabbMin, const btVector3 &aabbMax, int shapeType,
														void *pUserPtr, int collisionFilterGroup, int collisionFilterMask,
														btDispatcher *pDispatcher)
{
	if (!EnvironmentBroadphaseOwnerIsTrigger(pUserPtr))
		return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, pUserPtr, collisionFilterGroup,
											 collisionFilterMask, pDispatcher);
	// Numbered as every proxy is, so that the ids of the others do not depend
	// on which bodies are triggers.
	auto *pProxy = new btDbvtProxy(aabbMin, aabbMax, pUserPtr, collisionFilterGroup, collisionFilterMask);
	pProxy->leaf = nullptr;
	pProxy->stage = STAGECOUNT;
	pProxy->m_uniqueId = ++m_gid;
	m_TriggerProxies.push_back(pProxy);
	return pProxy;
}

void CEnvironmentBroadphase::destroyProxy(btBroadphaseProxy *pProxy, btDispatcher *pDispatcher)
{
	if (!IsTriggerProxy(*pProxy))
	{
		btDbvtBroadphase::destroyProxy(pProxy, pDispatcher);
		return;
	}
	auto *pDbvtProxy = static_cast<btDbvtProxy *>(pProxy);
	std::erase(m_TriggerProxies, pDbvtProxy);
	m_paircache->removeOverlappingPairsContainingProxy(pProxy, pDispatcher);
	delete pDbvtProxy;
	m_needcleanup = true;
}

void CEnvironmentBroadphase::setAabb(btBroadphaseProxy *pProxy, const btVector3 &aabbMin, const btVector3 &aabbMax,
									 btDispatcher *pDispatcher)
{
	if (!IsTriggerProxy(*pProxy))
	{
		btDbvtBroadphase::setAabb(pProxy, aabbMin, aabbMax, pDispatcher);
		return;
	}
	pProxy->m_aabbMin = aabbMin;
	pProxy->m_aabbMax = aabbMax;
}

void CEnvironmentBroadphase::rayTest(const btVector3 &rayFrom, const btVector3 &rayTo, btBroadphaseRayCallback &callback,
									 const btVector3 &aabbMin, const btVector3 &aabbMax)
{
	btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
	// As the trees test their leaves: the box grown by the swept box.
	for (btDbvtProxy *pProxy : m_TriggerProxies)
	{
		const btVector3 bounds[2] = {pProxy->m_aabbMin - aabbMax, pProxy->m_aabbMax - aabbMin};
		btScalar tmin = 1.0f;
		if (btRayAabb2(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0.0f,
					   callback.m_lambda_max))
			callback.process(pProxy);
	}
}

void CEnvironmentBroadphase::aabbTest(const btVector3 &aabbMin, const btVector3 &aabbMax, btBroadphaseAabbCallback &callback)
{
	btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
	for (btDbvtProxy *pProxy : m_TriggerProxies)
	{
		if (TestAabbAgainstAabb2(aabbMin, aabbMax, pProxy->m_aabbMin, pProxy->m_aabbMax))
			callback.process(pProxy);
	}
}

void CEnvironmentBroadphase::resetPool(btDispatcher *pDispatcher)
{
	if (m_TriggerProxies.empty())
		btDbvtBroadphase::resetPool(pDispatcher);
}

/*
 * Makes the order of contacts repeatable and carries restored contacts over into Bullet. A
 * dispatch sorts the pairs, lets Bullet run CheckPairWithinBudget on them, then sorts the
 * manifolds and drops the restored ones whose pair is gone. Meanwhile the collision algorithms
 * call getNewManifold, which fills the manifold from a restored one if the pair has one waiting.
 * Making or releasing a manifold sets the flag without which SortManifolds does nothing.
 */
#include "qphysics/environment/contactdispatcher.h"

#include "qphysics/environment/orderedpaircache.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <algorithm>

namespace
{
int ContactDispatcherProxyId(const btCollisionObject *pObject)
{
	const btBroadphaseProxy *pProxy = pObject->getBroadphaseHandle();
	// A body outside the broadphase sorts as id 0.
	return pProxy ? pProxy->m_uniqueId : 0;
}

// Compares the first bodies' ids, then the second ones': (3, 9) comes before (5, 2), and (3, 4)
// before (3, 9).
bool ContactDispatcherBefore(const btPersistentManifold *pFirst, const btPersistentManifold *pSecond)
{
	const int first0 = ContactDispatcherProxyId(pFirst->getBody0());
	const int second0 = ContactDispatcherProxyId(pSecond->getBody0());
	if (first0 != second0)
		return first0 < second0;
	return ContactDispatcherProxyId(pFirst->getBody1()) < ContactDispatcherProxyId(pSecond->getBody1());
}

bool ContactDispatcherIsTrigger(const btCollisionObject *pBody)
{
	const auto *pObject = static_cast<const CPhysicsObject *>(pBody->getUserPointer());
	return pObject && pObject->IsTrigger();
}
} // namespace

btPersistentManifold *CContactDispatcher::getNewManifold(const btCollisionObject *pFirst,
														 const btCollisionObject *pSecond)
{
	btPersistentManifold *pManifold = btCollisionDispatcher::getNewManifold(pFirst, pSecond);
	m_bManifoldsMayBeOutOfOrder = true;
	auto it = m_Restored.find(BodyPair(pFirst, pSecond));
	if (it == m_Restored.end())
		return pManifold;
	// A reference into the queue, so the entry may be popped only after its last use below.
	const ContactCacheManifold_t &restored = it->second.front();
	pManifold->setContactBreakingThreshold(restored.breakingThreshold);
	pManifold->setContactProcessingThreshold(restored.processingThreshold);
	pManifold->m_companionIdA = restored.companionFirst;
	pManifold->m_companionIdB = restored.companionSecond;
	// The count is set first, as getContactPoint expects an index below it.
	pManifold->setNumContacts(static_cast<int>(restored.points.size()));
	for (size_t i = 0; i < restored.points.size(); ++i)
		pManifold->getContactPoint(static_cast<int>(i)) = restored.points[i];
	// A compound's algorithm brings the manifolds of its pieces up to date
	// with the bodies' places before it looks for new contacts; the
	// algorithm made again for a restored pair has none of them yet, so its
	// piece's restored manifold is brought up to date here, where it asks.
	if (pFirst->getCollisionShape()->isCompound() || pSecond->getCollisionShape()->isCompound())
		pManifold->refreshContactPoints(pFirst->getWorldTransform(), pSecond->getWorldTransform());
	it->second.pop_front();
	// An emptied queue must not stay in the map, because the front() above relies on a found queue
	// having an entry.
	if (it->second.empty())
		m_Restored.erase(it);
	return pManifold;
}

void CContactDispatcher::releaseManifold(btPersistentManifold *pManifold)
{
	// The serials are read before Bullet frees the manifold. Both bodies must still have their
	// CPhysicsObject, as it is read without a test.
	const int serial0 = static_cast<const CPhysicsObject *>(pManifold->getBody0()->getUserPointer())->Serial();
	const int serial1 = static_cast<const CPhysicsObject *>(pManifold->getBody1()->getUserPointer())->Serial();
	// Serials 12 and 7 are noted as (7, 12), whichever body came first in the manifold.
	m_ReleasedPairs.emplace_back(std::min(serial0, serial1), std::max(serial0, serial1));
	m_bManifoldsMayBeOutOfOrder = true;
	btCollisionDispatcher::releaseManifold(pManifold);
}

CContactDispatcher::CContactDispatcher(btCollisionConfiguration *pConfiguration) : btCollisionDispatcher(pConfiguration)
{
	setNearCallback(&CContactDispatcher::CheckPairWithinBudget);
}

bool CContactDispatcher::needsResponse(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	if (ContactDispatcherIsTrigger(pBody0) || ContactDispatcherIsTrigger(pBody1))
		return false;
	return btCollisionDispatcher::needsResponse(pBody0, pBody1);
}

void CContactDispatcher::CheckPairWithinBudget(btBroadphasePair &pair, btCollisionDispatcher &dispatcher,
											   const btDispatcherInfo &info)
{
	// Bullet's near callback is a plain function without an object, so this one comes back through
	// the dispatcher argument. The cast holds because the constructor sets the callback on its own
	// dispatcher.
	auto &self = static_cast<CContactDispatcher &>(dispatcher);
	const auto *pBody0 = static_cast<const btCollisionObject *>(pair.m_pProxy0->m_clientObject);
	const auto *pBody1 = static_cast<const btCollisionObject *>(pair.m_pProxy1->m_clientObject);
	if (ContactDispatcherIsTrigger(pBody0) || ContactDispatcherIsTrigger(pBody1))
		return;
	// needsCollision is asked first, so that a pair Bullet would skip anyway uses up none of the
	// budget.
	if (self.needsCollision(pBody0, pBody1) && !self.m_CheckBudget.AllowCheck())
		return;
	defaultNearCallback(pair, dispatcher, info);
}

void CContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache *pPairCache, const btDispatcherInfo &info,
												   btDispatcher *pDispatcher)
{
	// Sorted before Bullet walks the pairs, since that walk decides the order in which manifolds
	// are made and the budget is spent. A cache of another type is walked as it is.
	if (auto *pOrdered = dynamic_cast<COrderedPairCache *>(pPairCache))
		pOrdered->SortPairs();
	btCollisionDispatcher::dispatchAllCollisionPairs(pPairCache, info, pDispatcher);
	SortManifolds();
	// Runs after the dispatch, so that the pairs looked at have had their chance to ask for a
	// restored manifold.
	ForgetUnpairedRestored(*pPairCache);
}

void CContactDispatcher::ArrangeWithoutContacts(btOverlappingPairCache &pairCache)
{
	if (auto *pOrdered = dynamic_cast<COrderedPairCache *>(&pairCache))
		pOrdered->SortPairs();
	SortManifolds();
	ForgetUnpairedRestored(pairCache);
}

std::vector<std::pair<int, int>> CContactDispatcher::TakeReleasedPairs()
{
	return std::exchange(m_ReleasedPairs, {});
}

void CContactDispatcher::AddRestoredManifold(const btCollisionObject *pFirst, const btCollisionObject *pSecond,
											 ContactCacheManifold_t manifold)
{
	// Several manifolds of one pair queue up and are handed out in the order they were added.
	m_Restored[BodyPair(pFirst, pSecond)].push_back(std::move(manifold));
}

void CContactDispatcher::ForgetRestoredManifolds(const btCollisionObject *pObject)
{
	std::erase_if(m_Restored,
				  [pObject](const auto &entry) { return entry.first.first == pObject || entry.first.second == pObject; });
}

void CContactDispatcher::SortManifolds()
{
	// With fewer than two manifolds the flag stays set, so a later call still checks the order.
	if (!m_bManifoldsMayBeOutOfOrder || m_manifoldsPtr.size() < 2)
		return;
	m_bManifoldsMayBeOutOfOrder = false;
	btPersistentManifold **ppFirst = &m_manifoldsPtr[0];
	if (std::is_sorted(ppFirst, ppFirst + m_manifoldsPtr.size(), ContactDispatcherBefore))
		return;
	// Manifolds of one pair compare as equal, and a plain sort could swap them.
	std::stable_sort(ppFirst, ppFirst + m_manifoldsPtr.size(), ContactDispatcherBefore);
	// Bullet finds a manifold it releases by its place.
	for (int i = 0; i < m_manifoldsPtr.size(); ++i)
		m_manifoldsPtr[i]->m_index1a = i;
}

void CContactDispatcher::ForgetUnpairedRestored(btOverlappingPairCache &pairCache)
{
	std::erase_if(m_Restored, [&pairCache](const auto &entry) {
		auto *pFirst = const_cast<btBroadphaseProxy *>(entry.first.first->getBroadphaseHandle());
		auto *pSecond = const_cast<btBroadphaseProxy *>(entry.first.second->getBroadphaseHandle());
		// A body without a proxy has left the broadphase and can have no pair there.
		if (!pFirst || !pSecond)
			return true;
		// A manifold may name its bodies in either order, so the lower id is put first before the
		// cache is asked.
		if (pFirst->m_uniqueId > pSecond->m_uniqueId)
			std::swap(pFirst, pSecond);
		return !pairCache.findPair(pFirst, pSecond);
	});
}

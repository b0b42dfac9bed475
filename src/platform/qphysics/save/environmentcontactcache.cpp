// The environment's contact caches in a save: what a body's record carries of
// the broadphase, its pairs and its contact manifolds, and how a restore puts
// them back once every body is in the world again. The order in which the
// world keeps bodies, joints, pairs and manifolds is rebuilt by the step itself
// (see CRestingWorld, COrderedPairCache, CContactDispatcher).
#include "ostrum0/dbg.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <set>
#include <unordered_map>

namespace
{
// Joints that are not the environment's own (a body's hinged mode) come after
// its joints, by their first body.
constexpr long long ENVIRONMENTCONTACTCACHE_BODY_JOINTS = 1ll << 40;

void ContactCacheUnlink(btDbvtProxy *pItem, btDbvtProxy *&pList)
{
	if (pItem->links[0])
		pItem->links[0]->links[1] = pItem->links[1];
	else
		pList = pItem->links[1];
	if (pItem->links[1])
		pItem->links[1]->links[0] = pItem->links[0];
}

void ContactCacheLink(btDbvtProxy *pItem, btDbvtProxy *&pList)
{
	pItem->links[0] = nullptr;
	pItem->links[1] = pList;
	if (pList)
		pList->links[0] = pItem;
	pList = pItem;
}

unsigned int ContactCacheSerialOf(const btBroadphaseProxy *pProxy)
{
	const auto *pObject = static_cast<const btCollisionObject *>(pProxy->m_clientObject);
	return static_cast<unsigned int>(static_cast<const CPhysicsObject *>(pObject->getUserPointer())->Serial());
}

// Puts the proxy into the stage's list and tree with the saved boxes; a
// trigger volume's stays out of the trees.
void ContactCachePlaceProxy(btDbvtBroadphase &broadphase, btDbvtProxy *pProxy, const ContactCacheState_t &state)
{
	if (CEnvironmentBroadphase::IsTriggerProxy(*pProxy))
		return;
	const bool bWasResting = pProxy->stage == btDbvtBroadphase::STAGECOUNT;
	ContactCacheUnlink(pProxy, broadphase.m_stageRoots[pProxy->stage]);
	broadphase.m_sets[bWasResting ? btDbvtBroadphase::FIXED_SET : btDbvtBroadphase::DYNAMIC_SET].remove(pProxy->leaf);
	const bool bResting = state.stage == CONTACTCACHE_RESTING_STAGE;
	const btDbvtVolume volume = btDbvtVolume::FromMM(state.leafMins, state.leafMaxs);
	pProxy->leaf =
		broadphase.m_sets[bResting ? btDbvtBroadphase::FIXED_SET : btDbvtBroadphase::DYNAMIC_SET].insert(volume, pProxy);
	pProxy->stage = bResting ? btDbvtBroadphase::STAGECOUNT : state.stage;
	pProxy->m_aabbMin = state.boxMins;
	pProxy->m_aabbMax = state.boxMaxs;
	ContactCacheLink(pProxy, broadphase.m_stageRoots[pProxy->stage]);
}
} // namespace

void CPhysicsEnvironment::ConfigureBroadphase()
{
	m_Broadphase.m_deferedcollide = true;
	m_Broadphase.m_cupdates = 100;
}

void CPhysicsEnvironment::PutWorldInOrder()
{
	std::unordered_map<const btTypedConstraint *, long long> ranks;
	for (size_t i = 0; i < m_Constraints.size(); ++i)
		ranks[m_Constraints[i]->BulletConstraint()] = static_cast<long long>(i);
	m_pWorld->PutInOrder([&ranks](const btTypedConstraint *pJoint) {
		auto it = ranks.find(pJoint);
		if (it != ranks.end())
			return it->second;
		const auto *pBody = static_cast<const CPhysicsObject *>(pJoint->getRigidBodyA().getUserPointer());
		return ENVIRONMENTCONTACTCACHE_BODY_JOINTS + (pBody ? pBody->Serial() : 0);
	});
}

bool CPhysicsEnvironment::CaptureContactCache(const CPhysicsObject &object, ContactCacheState_t &state) const
{
	const btRigidBody *pBody = object.Body();
	const auto *pProxy = static_cast<const btDbvtProxy *>(pBody->getBroadphaseHandle());
	if (!pProxy || !pProxy->leaf)
		return false;
	state.proxyId = pProxy->m_uniqueId;
	state.leafMins = pProxy->leaf->volume.Mins();
	state.leafMaxs = pProxy->leaf->volume.Maxs();
	state.boxMins = pProxy->m_aabbMin;
	state.boxMaxs = pProxy->m_aabbMax;
	state.stage = pProxy->stage == btDbvtBroadphase::STAGECOUNT ? CONTACTCACHE_RESTING_STAGE : pProxy->stage;
	state.broadphase = {m_flSimulatedTime,		  m_Broadphase.m_stageCurrent, m_Broadphase.m_gid,
						m_Broadphase.m_cid,		  m_Broadphase.m_newpairs,	   m_Broadphase.m_needcleanup};
	for (const auto &[pair, time] : m_LastContactTime)
	{
		if (pair.first != object.Serial() && pair.second != object.Serial())
			continue;
		const int partner = pair.first == object.Serial() ? pair.second : pair.first;
		if (FindObjectBySerial(partner))
			state.lastContacts.push_back({static_cast<unsigned int>(partner), time});
	}
	const btBroadphasePair *pPairs = m_PairCache.getOverlappingPairArrayPtr();
	for (int i = 0; i < m_PairCache.getNumOverlappingPairs(); ++i)
	{
		const btBroadphasePair &pair = pPairs[i];
		if (pair.m_pProxy0 != pProxy && pair.m_pProxy1 != pProxy)
			continue;
		const btBroadphaseProxy *pPartner = pair.m_pProxy0 == pProxy ? pair.m_pProxy1 : pair.m_pProxy0;
		state.pairs.push_back({ContactCacheSerialOf(pPartner), pPartner->m_uniqueId});
	}
	for (int i = 0; i < m_Dispatcher.getNumManifolds(); ++i)
	{
		const btPersistentManifold &manifold = *m_Dispatcher.getManifoldByIndexInternal(i);
		const bool bFirst = manifold.getBody0() == pBody;
		if (!bFirst && manifold.getBody1() != pBody)
			continue;
		const btCollisionObject *pPartner = bFirst ? manifold.getBody1() : manifold.getBody0();
		ContactCacheManifold_t saved;
		saved.partnerId = ContactCacheSerialOf(pPartner->getBroadphaseHandle());
		saved.partnerProxyId = pPartner->getBroadphaseHandle()->m_uniqueId;
		saved.isFirst = bFirst;
		saved.breakingThreshold = manifold.getContactBreakingThreshold();
		saved.processingThreshold = manifold.getContactProcessingThreshold();
		saved.companionFirst = manifold.m_companionIdA;
		saved.companionSecond = manifold.m_companionIdB;
		for (int j = 0; j < manifold.getNumContacts(); ++j)
			saved.points.push_back(manifold.getContactPoint(j));
		state.manifolds.push_back(std::move(saved));
	}
	return true;
}

bool CPhysicsEnvironment::ApplySavedProxies(const std::map<unsigned int, ContactCacheState_t> &caches,
											const std::map<unsigned int, CPhysicsObject *> &objects,
											const std::map<const CPhysicsObject *, int> &levelProxyIds)
{
	std::map<const CPhysicsObject *, int> savedIds;
	std::set<const CPhysicsObject *> cached;
	std::set<int> taken;
	int lastId = 0;
	for (const auto &[id, cache] : caches)
	{
		auto object = objects.find(id);
		if (object == objects.end() || !object->second->Body()->getBroadphaseHandle() ||
			!taken.insert(cache.proxyId).second)
		{
			Warning("qphysics: the saved contact caches name one broadphase id twice; they are skipped\n");
			return false;
		}
		savedIds[object->second] = cache.proxyId;
		cached.insert(object->second);
		lastId = std::max(lastId, cache.broadphase.lastId);
	}
	// A body restored without caches (the mapped world object) keeps the id
	// its partners saved for it when that id is free.
	for (const auto &[id, cache] : caches)
	{
		for (const ContactCachePair_t &pair : cache.pairs)
		{
			auto partner = objects.find(pair.partnerId);
			if (partner != objects.end() && !savedIds.contains(partner->second) && pair.partnerProxyId > 0 &&
				pair.partnerProxyId <= lastId && taken.insert(pair.partnerProxyId).second)
				savedIds[partner->second] = pair.partnerProxyId;
		}
	}
	// A body of the level no saved pair names (none touched it when the game
	// was saved) keeps the id it was made with, which it had in the saved run:
	// the order of a pair's bodies, and so the contacts found, depends on it.
	for (const auto &[pObject, proxyId] : levelProxyIds)
	{
		if (!savedIds.contains(pObject) && proxyId > 0 && proxyId <= lastId && taken.insert(proxyId).second)
			savedIds[pObject] = proxyId;
	}
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		auto *pProxy = static_cast<btDbvtProxy *>(object->Body()->getBroadphaseHandle());
		if (!pProxy)
			continue;
		auto saved = savedIds.find(object.get());
		pProxy->m_uniqueId = saved != savedIds.end() ? saved->second : ++lastId;
		// A static body without caches has rested in the broadphase since it
		// was made, as it did in the saved run.
		if (object->IsStatic() && !cached.contains(object.get()) && !CEnvironmentBroadphase::IsTriggerProxy(*pProxy))
		{
			ContactCacheState_t resting;
			resting.leafMins = pProxy->leaf->volume.Mins();
			resting.leafMaxs = pProxy->leaf->volume.Maxs();
			resting.boxMins = pProxy->m_aabbMin;
			resting.boxMaxs = pProxy->m_aabbMax;
			resting.stage = CONTACTCACHE_RESTING_STAGE;
			ContactCachePlaceProxy(m_Broadphase, pProxy, resting);
		}
	}
	m_Broadphase.m_gid = lastId;
	const ContactCacheState_t *pAny = nullptr;
	for (const auto &[id, cache] : caches)
	{
		pAny = &cache;
		ContactCachePlaceProxy(m_Broadphase, static_cast<btDbvtProxy *>(objects.at(id)->Body()->getBroadphaseHandle()),
							   cache);
	}
	m_Broadphase.m_stageCurrent = pAny->broadphase.stageCurrent;
	m_Broadphase.m_cid = pAny->broadphase.cleanupIndex;
	m_Broadphase.m_newpairs = pAny->broadphase.newPairs;
	m_Broadphase.m_needcleanup = pAny->broadphase.needsCleanup;
	m_Broadphase.m_fixedleft = m_Broadphase.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves;
	return true;
}

void CPhysicsEnvironment::ApplyContactCaches(const std::map<unsigned int, ContactCacheState_t> &caches,
											 const std::map<unsigned int, CPhysicsObject *> &objects,
											 const std::map<const CPhysicsObject *, int> &levelProxyIds)
{
	if (caches.empty() || !ApplySavedProxies(caches, objects, levelProxyIds))
		return;
	int skipped = 0;
	auto partnerOf = [&objects, &skipped](unsigned int id) -> CPhysicsObject * {
		auto it = objects.find(id);
		if (it == objects.end() || !it->second->Body()->getBroadphaseHandle())
		{
			++skipped;
			return nullptr;
		}
		return it->second;
	};
	for (const auto &[id, cache] : caches)
	{
		btBroadphaseProxy *pProxy = objects.at(id)->Body()->getBroadphaseHandle();
		for (const ContactCachePair_t &pair : cache.pairs)
		{
			if (CPhysicsObject *pPartner = partnerOf(pair.partnerId))
				m_PairCache.addOverlappingPair(pProxy, pPartner->Body()->getBroadphaseHandle());
		}
	}
	// Each manifold is in the records of both its bodies: the first record
	// that holds a pair of bodies gives its manifolds.
	std::map<std::pair<const btCollisionObject *, const btCollisionObject *>, unsigned int> givenBy;
	for (const auto &[id, cache] : caches)
	{
		const btCollisionObject *pSelf = objects.at(id)->Body();
		for (const ContactCacheManifold_t &manifold : cache.manifolds)
		{
			CPhysicsObject *pPartner = partnerOf(manifold.partnerId);
			if (!pPartner)
				continue;
			const btCollisionObject *pFirst = manifold.isFirst ? pSelf : pPartner->Body();
			const btCollisionObject *pSecond = manifold.isFirst ? pPartner->Body() : pSelf;
			auto given = givenBy.emplace(std::make_pair(pFirst, pSecond), id).first;
			if (given->second == id)
				m_Dispatcher.AddRestoredManifold(pFirst, pSecond, manifold);
		}
	}
	// The times of last contacts count in the saved clock; the pairs'
	// serials are the restored bodies' own.
	m_flSimulatedTime = caches.begin()->second.broadphase.simulatedTime;
	m_LastContactTime.clear();
	for (const auto &[id, cache] : caches)
	{
		const int serial = objects.at(id)->Serial();
		for (const ContactCacheLastContact_t &contact : cache.lastContacts)
		{
			if (const CPhysicsObject *pPartner = partnerOf(contact.partnerId))
				m_LastContactTime[SerialPair(std::min(serial, pPartner->Serial()), std::max(serial, pPartner->Serial()))] =
					contact.time;
		}
	}
	if (skipped > 0)
		Warning("qphysics: %d saved contacts name bodies that were not restored; they are skipped\n", skipped);
}

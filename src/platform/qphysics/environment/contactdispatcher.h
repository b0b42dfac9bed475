// CContactDispatcher: the environment's collision dispatcher. It notes the
// pair of each contact manifold it releases (by the bodies' serials, lower
// first), so that touches are forgotten with the pair; it looks at the pairs
// in the order of their broadphase ids and keeps its manifolds in that order
// too (manifolds of one pair in the order they came), so that the solver meets
// contacts in an order that depends only on which there are; and it hands
// the manifolds a restore brought back to the pairs that ask for them again.
// It keeps trigger volumes out of the contact search and the contact solver
// (the environment follows their overlaps itself) and checks each pair
// against the substep's collision-check budget.
#pragma once

#include "qphysics/environment/collisioncheckbudget.h"
#include "qphysics/save/contactcacherecord.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <deque>
#include <map>
#include <utility>
#include <vector>

class CContactDispatcher final : public btCollisionDispatcher
{
public:
	explicit CContactDispatcher(btCollisionConfiguration *pConfiguration);

	btPersistentManifold *getNewManifold(const btCollisionObject *pFirst, const btCollisionObject *pSecond) override;
	void releaseManifold(btPersistentManifold *pManifold) override;
	void dispatchAllCollisionPairs(btOverlappingPairCache *pPairCache, const btDispatcherInfo &info,
								   btDispatcher *pDispatcher) override;
	// What the dispatch leaves when no body is awake (no pair is looked at):
	// the pairs and manifolds in their order, restored manifolds whose pair
	// went forgotten.
	void ArrangeWithoutContacts(btOverlappingPairCache &pairCache);
	// A pair with a trigger volume (one that met before the volume was made
	// one) is never pushed apart.
	bool needsResponse(const btCollisionObject *pBody0, const btCollisionObject *pBody1) override;
	// Whether a pair is looked at in this substep, as needsCollision answers
	// it (either body awake, neither ignoring the other), for the pairs the
	// environment looks at itself.
	static bool LooksAt(const btCollisionObject &first, const btCollisionObject &second)
	{
		return (first.isActive() || second.isActive()) && first.checkCollideWith(&second) &&
			   second.checkCollideWith(&first);
	}
	// The pairs of the manifolds released since the last call.
	std::vector<std::pair<int, int>> TakeReleasedPairs();
	CCollisionCheckBudget &CheckBudget() { return m_CheckBudget; }

	// A manifold restored from a save: the next manifold the pair of bodies
	// asks for (in this order of its bodies) starts with its points, brought
	// up to date with the bodies' places when either is a compound (as the
	// compound's algorithm does with the manifolds it holds). It is kept
	// until then, or until the pair leaves the broadphase.
	void AddRestoredManifold(const btCollisionObject *pFirst, const btCollisionObject *pSecond,
							 ContactCacheManifold_t manifold);
	// Forgets the restored manifolds of a body (it leaves the world), or all.
	void ForgetRestoredManifolds(const btCollisionObject *pObject);
	void ForgetRestoredManifolds() { m_Restored.clear(); }

private:
	using BodyPair = std::pair<const btCollisionObject *, const btCollisionObject *>;

	// Looks at the pair only while the budget allows one more check; never at
	// a pair with a trigger volume.
	static void CheckPairWithinBudget(btBroadphasePair &pair, btCollisionDispatcher &dispatcher,
									  const btDispatcherInfo &info);
	void SortManifolds();
	// Forgets restored manifolds whose pair is gone from the cache.
	void ForgetUnpairedRestored(btOverlappingPairCache &pairCache);

	// Manifolds change places only when one comes or goes.
	bool m_bManifoldsMayBeOutOfOrder = false;
	std::vector<std::pair<int, int>> m_ReleasedPairs;
	std::map<BodyPair, std::deque<ContactCacheManifold_t>> m_Restored;
	CCollisionCheckBudget m_CheckBudget;
};

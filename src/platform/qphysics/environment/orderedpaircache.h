// COrderedPairCache: the broadphase's pair cache, whose pairs can be put in
// the order of their bodies' broadphase ids (lower id first, then the other).
// The step sorts them before the pairs are looked at, so that the order in
// which contacts are found and islands are formed depends only on which pairs
// there are, never on the history of the broadphase's trees; a restored
// environment, which rebuilds its pairs from a save, then goes on exactly as
// the saved one does.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class COrderedPairCache final : public btHashedOverlappingPairCache
{
public:
	// A pair already kept is handed back as it is: its bodies were let meet
	// when it was made, and a body whose filter changes leaves all its pairs.
	// Only a new pair asks the filter (a pile's bodies find every pair again
	// whenever they move).
	btBroadphasePair *addOverlappingPair(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1) override;
	void *removeOverlappingPair(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1, btDispatcher *pDispatcher) override;
	// Sorts the pairs by their ids and rebuilds the lookup of each pair; the
	// pairs keep their collision algorithms. Pairs change places only when a
	// pair comes or goes: with none since the last sort nothing is looked at.
	void SortPairs();
	// Drops every pair at once, with its collision algorithm and manifold
	// (Bullet's own removal walks every pair for each body taken out).
	void DropAllPairs(btDispatcher *pDispatcher);

private:
	bool m_bMayBeOutOfOrder = false;
};

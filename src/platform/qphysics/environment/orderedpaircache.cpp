#include "qphysics/environment/orderedpaircache.h"

#include <algorithm>
#include <vector>

namespace
{
// The hash Bullet's cache finds a pair of ids by (the same mixing of the two
// ids it uses when it adds a pair).
unsigned int OrderedPairCacheHash(unsigned int firstId, unsigned int secondId)
{
	unsigned int key = firstId | (secondId << 16);
	key += ~(key << 15);
	key ^= (key >> 10);
	key += (key << 3);
	key ^= (key >> 6);
	key += ~(key << 11);
	key ^= (key >> 16);
	return key;
}

bool OrderedPairCacheBefore(const btBroadphasePair &first, const btBroadphasePair &second)
{
	if (first.m_pProxy0->m_uniqueId != second.m_pProxy0->m_uniqueId)
		return first.m_pProxy0->m_uniqueId < second.m_pProxy0->m_uniqueId;
	return first.m_pProxy1->m_uniqueId < second.m_pProxy1->m_uniqueId;
}

// Puts pairs in order that mostly already are: between two steps Bullet only
// appends the pairs made and moves its last pair into each removed one's
// place. The pairs out of place are taken out, sorted alone and merged back,
// so a step costs the pairs plus the few that changed, not a whole sort.
void OrderedPairCacheMend(btBroadphasePair *pFirst, int count)
{
	std::vector<btBroadphasePair> moved;
	int kept = 0;
	for (int i = 0; i < count; ++i)
	{
		const bool bAfterKept = kept == 0 || OrderedPairCacheBefore(pFirst[kept - 1], pFirst[i]);
		const bool bBeforeNext = i + 1 == count || OrderedPairCacheBefore(pFirst[i], pFirst[i + 1]);
		if (bAfterKept && bBeforeNext)
			pFirst[kept++] = pFirst[i];
		else
			moved.push_back(pFirst[i]);
	}
	std::sort(moved.begin(), moved.end(), OrderedPairCacheBefore);
	std::copy(moved.begin(), moved.end(), pFirst + kept);
	std::inplace_merge(pFirst, pFirst + kept, pFirst + count, OrderedPairCacheBefore);
}
} // namespace

btBroadphasePair *COrderedPairCache::addOverlappingPair(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1)
{
	if (btBroadphasePair *pPair = findPair(pProxy0, pProxy1))
		return pPair;
	m_bMayBeOutOfOrder = true;
	return btHashedOverlappingPairCache::addOverlappingPair(pProxy0, pProxy1);
}

void *COrderedPairCache::removeOverlappingPair(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1,
											   btDispatcher *pDispatcher)
{
	m_bMayBeOutOfOrder = true;
	return btHashedOverlappingPairCache::removeOverlappingPair(pProxy0, pProxy1, pDispatcher);
}

void COrderedPairCache::SortPairs()
{
	if (!m_bMayBeOutOfOrder)
		return;
	m_bMayBeOutOfOrder = false;
	btBroadphasePairArray &pairs = getOverlappingPairArray();
	// Pairs already in order keep their lookup (a settled pile's pairs stay
	// the same from step to step).
	if (pairs.size() < 2 || std::is_sorted(&pairs[0], &pairs[0] + pairs.size(), OrderedPairCacheBefore))
		return;
	OrderedPairCacheMend(&pairs[0], pairs.size());
	const unsigned int mask = static_cast<unsigned int>(pairs.capacity() - 1);
	for (int i = 0; i < m_hashTable.size(); ++i)
		m_hashTable[i] = BT_NULL_PAIR;
	for (int i = 0; i < m_next.size(); ++i)
		m_next[i] = BT_NULL_PAIR;
	for (int i = 0; i < pairs.size(); ++i)
	{
		const unsigned int hash = OrderedPairCacheHash(static_cast<unsigned int>(pairs[i].m_pProxy0->getUid()),
													   static_cast<unsigned int>(pairs[i].m_pProxy1->getUid())) &
								  mask;
		m_next[i] = m_hashTable[static_cast<int>(hash)];
		m_hashTable[static_cast<int>(hash)] = i;
	}
}

void COrderedPairCache::DropAllPairs(btDispatcher *pDispatcher)
{
	btBroadphasePairArray &pairs = getOverlappingPairArray();
	if (pairs.size() == 0)
		return;
	for (int i = 0; i < pairs.size(); ++i)
		cleanOverlappingPair(pairs[i], pDispatcher);
	// The storage stays, as the hash of a pair rests on its capacity.
	pairs.resize(0);
	for (int i = 0; i < m_hashTable.size(); ++i)
		m_hashTable[i] = BT_NULL_PAIR;
	for (int i = 0; i < m_next.size(); ++i)
		m_next[i] = BT_NULL_PAIR;
}

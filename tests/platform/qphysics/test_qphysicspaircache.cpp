// The environment's pair cache: a pair it already keeps is handed back
// without asking the filter again (a pile of bodies finds every one of its
// pairs again at each step), a refused pair is asked again each time, and its
// pairs come out in the order of their ids whatever Bullet did to them.
#include "qphysics/environment/orderedpaircache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Counts the questions; lets a pair meet unless either proxy's group is 2.
class CPairCacheTestFilter final : public btOverlapFilterCallback
{
public:
	bool needBroadphaseCollision(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1) const override
	{
		++m_nAsked;
		return pProxy0->m_collisionFilterGroup != 2 && pProxy1->m_collisionFilterGroup != 2;
	}

	mutable int m_nAsked = 0;
};

// Proxies with ids 1 … count; those in group 2 meet nothing.
std::vector<std::unique_ptr<btBroadphaseProxy>> PairCacheTestProxies(int count, int refusedId = 0)
{
	std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
	for (int id = 1; id <= count; ++id)
	{
		const int group = id == refusedId ? 2 : 1;
		proxies.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, group, -1));
		proxies.back()->m_uniqueId = id;
	}
	return proxies;
}

bool PairCacheTestInOrder(COrderedPairCache &cache)
{
	btBroadphasePairArray &pairs = cache.getOverlappingPairArray();
	for (int i = 0; i + 1 < pairs.size(); ++i)
	{
		const int first0 = pairs[i].m_pProxy0->m_uniqueId;
		const int second0 = pairs[i + 1].m_pProxy0->m_uniqueId;
		if (first0 > second0 || (first0 == second0 && pairs[i].m_pProxy1->m_uniqueId >= pairs[i + 1].m_pProxy1->m_uniqueId))
			return false;
	}
	return true;
}

// Every third pair of every other proxy: most of the pairs' places change.
std::vector<std::pair<int, int>> PairCacheTestSpread()
{
	std::vector<std::pair<int, int>> pairs;
	for (int i = 0; i < 40; i += 2)
		for (int j = i + 1; j < 40; j += 3)
			pairs.emplace_back(i, j);
	return pairs;
}

struct PairCacheOrderCase_t
{
	const char *m_pszName;
	// Pairs (by index into the proxies) taken out, then pairs added, after
	// every pair of the first proxies was made and sorted.
	std::vector<std::pair<int, int>> m_Removed;
	std::vector<std::pair<int, int>> m_Added;
};
} // namespace

TEST(QPhysicsPairCache, KeptPairIsHandedBackWithoutAskingTheFilterAgain)
{
	auto proxies = PairCacheTestProxies(4, 4);
	CPairCacheTestFilter filter;
	COrderedPairCache cache;
	cache.setOverlapFilterCallback(&filter);

	btBroadphasePair *pMade = cache.addOverlappingPair(proxies[0].get(), proxies[1].get());
	ASSERT_NE(pMade, nullptr);
	EXPECT_EQ(cache.addOverlappingPair(proxies[0].get(), proxies[1].get()), pMade);
	EXPECT_EQ(cache.addOverlappingPair(proxies[1].get(), proxies[0].get()), pMade);
	EXPECT_EQ(filter.m_nAsked, 1);

	// A new pair asks; a refused one is not kept, so it asks every time.
	EXPECT_NE(cache.addOverlappingPair(proxies[0].get(), proxies[2].get()), nullptr);
	EXPECT_EQ(filter.m_nAsked, 2);
	EXPECT_EQ(cache.addOverlappingPair(proxies[0].get(), proxies[3].get()), nullptr);
	EXPECT_EQ(cache.addOverlappingPair(proxies[0].get(), proxies[3].get()), nullptr);
	EXPECT_EQ(filter.m_nAsked, 4);
	EXPECT_EQ(cache.getNumOverlappingPairs(), 2);

	// A pair taken out and met again is asked about anew.
	cache.removeOverlappingPair(proxies[0].get(), proxies[1].get(), nullptr);
	EXPECT_NE(cache.addOverlappingPair(proxies[1].get(), proxies[0].get()), nullptr);
	EXPECT_EQ(filter.m_nAsked, 5);
}

TEST(QPhysicsPairCache, SortedPairsAreInIdOrderAndFoundAfterBulletMovedThem)
{
	const PairCacheOrderCase_t cases[] = {
		{"untouched", {}, {}},
		{"pairs added", {}, {{0, 40}, {3, 45}, {1, 41}, {0, 49}}},
		{"pairs removed", {{0, 1}, {5, 7}, {2, 30}, {39, 38}}, {}},
		{"removed then added", {{0, 2}, {10, 11}, {3, 4}}, {{20, 44}, {0, 41}, {2, 45}, {47, 1}}},
		{"most removed", PairCacheTestSpread(), {{0, 45}}},
	};
	for (const PairCacheOrderCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_pszName);
		auto proxies = PairCacheTestProxies(50);
		COrderedPairCache cache;
		for (int i = 0; i < 40; ++i)
			for (int j = 39; j > i; --j)
				cache.addOverlappingPair(proxies[j].get(), proxies[i].get());
		cache.SortPairs();
		ASSERT_TRUE(PairCacheTestInOrder(cache));
		const std::vector<std::pair<int, int>> &removed = test.m_Removed;
		for (const auto &[first, second] : removed)
			cache.removeOverlappingPair(proxies[first].get(), proxies[second].get(), nullptr);
		for (const auto &[first, second] : test.m_Added)
			cache.addOverlappingPair(proxies[first].get(), proxies[second].get());
		const int count = cache.getNumOverlappingPairs();
		EXPECT_EQ(count, 40 * 39 / 2 - static_cast<int>(removed.size()) + static_cast<int>(test.m_Added.size()));

		cache.SortPairs();
		EXPECT_TRUE(PairCacheTestInOrder(cache));
		EXPECT_EQ(cache.getNumOverlappingPairs(), count);
		btBroadphasePairArray &pairs = cache.getOverlappingPairArray();
		for (int i = 0; i < pairs.size(); ++i)
			EXPECT_EQ(cache.findPair(pairs[i].m_pProxy1, pairs[i].m_pProxy0), &pairs[i]);
		for (const auto &[first, second] : removed)
			EXPECT_EQ(cache.findPair(proxies[first].get(), proxies[second].get()), nullptr);
	}
}

#include "dlls/physics/collisionpairs.h"

#include "dlls/entities/base/baseentity.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

namespace
{
using HandlePair = std::pair<uint32_t, uint32_t>;

std::set<HandlePair> &ExcludedPairs()
{
	static std::set<HandlePair> s_Pairs;
	return s_Pairs;
}

HandlePair MakePair(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1)
{
	const uint32_t first = pEntity0->GetRefEHandle().ToInt();
	const uint32_t second = pEntity1->GetRefEHandle().ToInt();
	return {std::min(first, second), std::max(first, second)};
}
} // namespace

void PhysDisableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	if (pEntity0 && pEntity1 && pEntity0 != pEntity1)
		ExcludedPairs().insert(MakePair(pEntity0, pEntity1));
}

void PhysEnableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	if (pEntity0 && pEntity1)
		ExcludedPairs().erase(MakePair(pEntity0, pEntity1));
}

bool PhysEntityInExcludedPair(const CBaseEntity *pEntity)
{
	if (!pEntity)
		return false;
	const uint32_t handle = pEntity->GetRefEHandle().ToInt();
	return std::any_of(ExcludedPairs().begin(), ExcludedPairs().end(),
					   [handle](const HandlePair &pair) { return pair.first == handle || pair.second == handle; });
}

bool PhysEntityPairExcluded(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1)
{
	return pEntity0 && pEntity1 && ExcludedPairs().count(MakePair(pEntity0, pEntity1)) != 0;
}

void PhysClearExcludedPairs()
{
	ExcludedPairs().clear();
}

/*
 * Searches the node network for places an NPC can go to: cover, a line of fire, or simply farther
 * from a threat. The searches share one helper, which gathers the nodes in range, sorts them by
 * distance and offers them in turn to a test supplied by the caller. The first node to pass gives
 * the result, so the expensive tests stop as early as possible. Init has to run first, because
 * without a network the helper finds nothing. A failed search leaves the caller's result
 * untouched.
 */
#include "dlls/ai/ai_tacticalservices.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_node.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Cover hints: a node carrying one becomes the NPC's hint when it is chosen.
constexpr int HINT_COVER_MEDIUM = 100;
constexpr int HINT_COVER_LOW = 101;
} // namespace

// The tactical services keep no saved state of their own.
DATADESC_BEGIN_ROOT(CAI_TacticalServices)
DATADESC_END(CAI_TacticalServices)

void CAI_TacticalServices::Init(CAI_Network *pNetwork)
{
	m_pNetwork = pNetwork;
	// The pathfinder is read once here, so the outer NPC must already have it when Init runs. With
	// a null one, the nearest-node check in FindCoverNodeFrom is skipped.
	m_pPathfinder = GetOuter() ? GetOuter()->GetPathfinder() : nullptr;
}

// Distances are straight lines to the node's position for this NPC's hull, not lengths of a route.
// The test receives that same position and the node's id.
bool CAI_TacticalServices::FindNearestNode(const Vector &origin, float maxDistance,
										   const std::function<bool(const Vector &, int)> &accept, Vector *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (!pNPC || !m_pNetwork)
		return false;
	const int hull = pNPC->GetHullType();
	std::vector<std::pair<float, int>> candidates;
	for (int id = 0; id < m_pNetwork->NumNodes(); ++id)
	{
		const CAI_Node *pNode = m_pNetwork->GetNode(id);
		if (!pNode)
			continue;
		const float distance = (pNode->GetPosition(hull) - origin).Length();
		if (distance <= maxDistance)
			candidates.emplace_back(distance, id);
	}
	// Pairs sort by distance first and by id second, so nodes at equal distance are tried in id
	// order and the result is repeatable.
	std::sort(candidates.begin(), candidates.end());
	for (const auto &[distance, id] : candidates)
	{
		const Vector position = m_pNetwork->GetNode(id)->GetPosition(hull);
		if (accept(position, id))
		{
			*pResult = position;
			return true;
		}
	}
	return false;
}

bool CAI_TacticalServices::FindCoverNode(const Vector &threatOrigin, const Vector &threatEye, float minDistance,
										 float maxDistance, Vector *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	return pNPC && FindCoverNodeFrom(pNPC->GetAbsOrigin(), threatOrigin, threatEye, minDistance, maxDistance, pResult);
}

bool CAI_TacticalServices::FindCoverNodeFrom(const Vector &searchOrigin, const Vector &threatOrigin,
											 const Vector &threatEye, float minDistance, float maxDistance,
											 Vector *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (!pNPC)
		return false;
	// If no node is near the search origin, the search is given up before any candidate is
	// gathered.
	if (m_pPathfinder && m_pPathfinder->NearestNodeToPoint(searchOrigin) == -1)
	{
		DevMsg(2, "FindCover() - %s has no nearest node!\n", pNPC->GetDebugName());
		return false;
	}
	return FindNearestNode(searchOrigin, maxDistance, [&](const Vector &position, int id) {
		if ((position - threatOrigin).Length() < minDistance)
			return false;
		if (!pNPC->WeaponLineOfSight(threatEye, position + pNPC->GetViewOffset()))
			return false;
		CAI_Hint *pHint = m_pNetwork->GetNode(id)->GetHint();
		if (!pNPC->IsValidCoverSpot(position, pHint))
			return false;
		// This comes after every rejection, since accepting a node ends the search. Set any
		// earlier, the NPC could be left with the hint of a node it did not choose.
		if (pHint && (pHint->HintType() == HINT_COVER_MEDIUM || pHint->HintType() == HINT_COVER_LOW))
			pNPC->SetHintNode(pHint);
		return true;
	}, pResult);
}

bool CAI_TacticalServices::FindLos(const Vector &targetOrigin, const Vector &targetEye, float minDistance,
								   float maxDistance, Vector *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (!pNPC)
		return false;
	// The range is measured from the target, while the node search below is bounded by the NPC's
	// cover radius around itself. With a range of 100 to 500, a node 300 from the target passes
	// the distance test. The cheap distance test runs before the NPC's own checks.
	auto serves = [&](const Vector &position, const CAI_Hint *pHint) {
		const float distance = (position - targetOrigin).Length();
		return distance >= minDistance && distance <= maxDistance && pNPC->IsValidShootSpot(position, pHint) &&
			   pNPC->TestShootPosition(position, targetEye);
	};
	// The NPC's own spot is no node, so it is tested without a hint.
	if (serves(pNPC->GetAbsOrigin(), nullptr))
	{
		*pResult = pNPC->GetAbsOrigin();
		return true;
	}
	return FindNearestNode(pNPC->GetAbsOrigin(), pNPC->CoverRadius(), [&](const Vector &position, int id) {
		return serves(position, m_pNetwork->GetNode(id)->GetHint());
	}, pResult);
}

bool CAI_TacticalServices::FindBackAwayNode(const Vector &threatOrigin, Vector *pResult)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (!pNPC)
		return false;
	const float ownDistance = (pNPC->GetAbsOrigin() - threatOrigin).Length();
	return FindNearestNode(pNPC->GetAbsOrigin(), pNPC->CoverRadius(), [&](const Vector &position, int) {
		// Strictly farther: with the NPC 200 units from the threat, a node at 200 is refused and
		// one at 201 is taken. Nothing else about the node is tested.
		return (position - threatOrigin).Length() > ownDistance;
	}, pResult);
}

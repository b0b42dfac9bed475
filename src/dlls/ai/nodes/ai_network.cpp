/*
 * Stores a level's nodes and links and answers questions about them by node id. The network owns
 * both; nodes are given plain pointers to their links, and a node's id is its index in the node
 * list. A nearest-node search first tries a small ring of recent answers, then lists the closest
 * acceptable nodes in a box, tests them in order of distance and stores the outcome in the ring.
 * Cached nodes are tested again before use, because the NPC, the caller's filter or the world may
 * differ from when they were stored.
 */
#include "dlls/ai/nodes/ai_network.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cfloat>

// A plain pointer that does not own the network; whoever frees the network must reset it.
CAI_Network *g_pBigNet = nullptr;
bool g_bGraphReady = false;
bool g_bDynamicLinksReady = false;

namespace
{
// Hull fit and visibility of nearest-node candidates: solid world, monsters,
// windows and grates.
constexpr unsigned int NEAREST_NODE_MASK = 0x2400B;
// A cached answer serves searches from this close to where it was made.
constexpr float NEAREST_CACHE_RADIUS_SQR = 24.0f * 24.0f;
// In seconds, counted again from each hit, so an entry in steady use does not expire.
constexpr float NEAREST_CACHE_LIFETIME = 10.0f;
// The box searched around the origin (half size), larger for flyers.
constexpr float NEAREST_SEARCH_HALF_SIZE = 720.0f;
constexpr float NEAREST_SEARCH_HALF_SIZE_FLYER = 1440.0f;
// Only this many nodes get the costly hull and trace tests. If all ten fail, the search answers -1
// even when an eleventh would pass.
constexpr int NEAREST_CANDIDATES = 10;
} // namespace

// Capabilities are read once here, so a filter should not outlive a change in what its NPC can do.
CNodeFilter::CNodeFilter(CAI_BaseNPC *pNPC, const Vector &pos)
	: m_vPos(pos), m_pNPC(pNPC), m_capabilities(pNPC ? pNPC->GetCapabilities() : 0)
{
}

bool CNodeFilter::NodeIsValid(CAI_Node &node)
{
	if (node.GetType() == NODE_DELETED)
		return false;
	if (!m_pNPC)
		return true;
	if (node.GetType() == NODE_AIR && !(m_capabilities & CAI_BaseNPC::AI_CAP_MOVE_FLY))
		return false;
	if (node.GetType() == NODE_GROUND && !(m_capabilities & CAI_BaseNPC::AI_CAP_MOVE_GROUND))
		return false;
	// An NPC that keeps to its hint group walks only nodes whose hint is of that group.
	if (m_pNPC->IsNavHintGroupLimited())
	{
		// A node without a hint belongs to no group and is refused as well.
		const CAI_Hint *pHint = node.GetHint();
		if (!pHint || pHint->GetGroup() != m_pNPC->GetHintGroup())
			return false;
	}
	return true;
}

float CNodeFilter::NodeDistanceSqr(CAI_Node &node)
{
	// The position for the NPC's hull can differ from the origin, so the order by distance may
	// depend on the hull.
	const Vector position = m_pNPC ? node.GetPosition(m_pNPC->GetHullType()) : node.GetOrigin();
	return (position - m_vPos).LengthSqr();
}

CAI_Network::CAI_Network()
{
	ClearNearestNodeCache();
}

void CAI_Network::Clear()
{
	// Links and nodes must go together, since nodes were handed plain pointers to these links. The
	// cache follows because its ids would otherwise name nodes of the next graph.
	m_Links.clear();
	m_Nodes.clear();
	ClearNearestNodeCache();
}

void CAI_Network::ClearNearestNodeCache()
{
	// NO_HULL is outside the hull indices 0..8, so a blank entry matches no NPC with a real hull,
	// whatever the time.
	for (NearestNodeCacheEntry_t &entry : m_NearestCache)
		entry = NearestNodeCacheEntry_t{Vector(0, 0, 0), FLT_MIN, -1, NO_HULL};
	m_nNextCacheEntry = NEAREST_CACHE_SIZE - 1;
}

CAI_Node *CAI_Network::GetNode(int id) const
{
	return id >= 0 && id < NumNodes() ? m_Nodes[id].get() : nullptr;
}

CAI_Node *CAI_Network::AddNode(const Vector &origin, float yaw)
{
	if (m_Nodes.empty())
		m_Nodes.reserve(MAX_NODES);
	// Replacing a node would leave its neighbours holding links to it: the new
	// node is refused instead.
	if (NumNodes() >= MAX_NODES)
	{
		DevMsg("ERROR: too many nodes in map, node at (%.0f %.0f %.0f) ignored.\n", origin.x, origin.y, origin.z);
		return nullptr;
	}
	// The count before the insertion becomes the id, which keeps id and index equal as GetNode
	// needs. Nodes are allocated singly, so pointers to them survive growth of the list.
	m_Nodes.push_back(std::make_unique<CAI_Node>(NumNodes(), origin, yaw));
	return m_Nodes.back().get();
}

CAI_Link *CAI_Network::CreateLink(int fromId, int toId, CAI_DynamicLink *pDynLink)
{
	CAI_Node *pFrom = GetNode(fromId);
	CAI_Node *pTo = GetNode(toId);
	if (!pFrom || !pTo)
	{
		DevMsg("Attempted to create link to node that doesn't exist\n");
		return nullptr;
	}
	if (pFrom == pTo)
	{
		DevMsg("Attempted to link a node to itself\n");
		return nullptr;
	}
	// Both ends are checked before either is changed, so a refusal cannot leave a link known to
	// one node only.
	for (const CAI_Node *pNode : {pFrom, pTo})
	{
		if (pNode->NumLinks() >= CAI_Node::MAX_NODE_LINKS)
		{
			DevMsg("Node %d has too many links\n", pNode->GetId());
			return nullptr;
		}
	}
	// Both nodes share this one link object, and m_Links keeps it alive.
	auto pLink = std::make_unique<CAI_Link>();
	pLink->m_nFromNode = fromId;
	pLink->m_nToNode = toId;
	pLink->m_pDynLink = pDynLink;
	pFrom->AddLink(pLink.get());
	pTo->AddLink(pLink.get());
	m_Links.push_back(std::move(pLink));
	return m_Links.back().get();
}

bool CAI_Network::IsConnected(int a, int b) const
{
	const CAI_Node *pA = GetNode(a);
	const CAI_Node *pB = GetNode(b);
	if (!pA || !pB)
	{
		DevMsg("IsConnected called with invalid node IDs!\n");
		return false;
	}
	if (a == b)
		return true;
	// This test must precede the edited one: zones 1 and 3 are not connected, while 3 and 5 are.
	// Past both tests the zones must match, so 4 and 4 are connected and 4 and 5 are not.
	if (pA->GetZone() == ZONE_ISOLATED || pB->GetZone() == ZONE_ISOLATED)
		return false;
	if (pA->GetZone() == ZONE_EDITED || pB->GetZone() == ZONE_EDITED)
		return true;
	return pA->GetZone() == pB->GetZone();
}

Vector CAI_Network::GetNodePosition(int hull, int id) const
{
	const CAI_Node *pNode = GetNode(id);
	return pNode ? pNode->GetPosition(hull) : Vector(0, 0, 0);
}

Vector CAI_Network::GetNodePosition(CAI_BaseNPC *pNPC, int id) const
{
	return pNPC ? GetNodePosition(pNPC->GetHullType(), id) : Vector(0, 0, 0);
}

float CAI_Network::GetNodeYaw(int id) const
{
	const CAI_Node *pNode = GetNode(id);
	return pNode ? pNode->GetYaw() : 0.0f;
}

bool CAI_Network::IsNearestCandidate(CAI_BaseNPC *pNPC, const Vector &origin, bool bCheckVisibility,
									 int nodeId) const
{
	const CAI_Node *pNode = GetNode(nodeId);
	if (!pNode)
		return false;
	Vector target = pNode->GetOrigin();
	if (pNPC)
	{
		const Vector position = pNode->GetPosition(pNPC->GetHullType());
		const CAI_Navigator *pNavigator = pNPC->GetNavigator();
		// An NPC without a navigator skips the fit test and is judged on visibility alone.
		if (pNavigator && !pNavigator->CanFitAtPosition(position, NEAREST_NODE_MASK))
			return false;
		// The line ends at the NPC's eye height above the node, not at the node itself.
		target = position + pNPC->GetViewOffset();
	}
	if (!bCheckVisibility)
		return true;
	traceresult_t trace;
	UTIL_TraceLine(origin, target, NEAREST_NODE_MASK, nullptr, 0, &trace);
	// A fraction of 1 means the trace reached its end without hitting anything.
	return trace.m_flFraction == 1.0f;
}

int CAI_Network::FindCachedNearestNode(CAI_BaseNPC *pNPC, const Vector &origin, bool bCheckVisibility,
									   INearestNodeFilter *pFilter, int &rejectedNode)
{
	const float now = CurrentTime();
	const int hull = pNPC->GetHullType();
	for (int step = 1; step <= NEAREST_CACHE_SIZE; ++step)
	{
		// Slots are filled downwards, so the one after the next write position is the newest.
		// After a first write to slot 31 the position is 30, and step 1 looks at 31; the last step
		// reaches the oldest.
		NearestNodeCacheEntry_t &entry = m_NearestCache[(m_nNextCacheEntry + step) % NEAREST_CACHE_SIZE];
		if (entry.m_nHull != hull || entry.m_flExpiry <= now ||
			(entry.m_vOrigin - origin).LengthSqr() >= NEAREST_CACHE_RADIUS_SQR)
			continue;
		// A stored answer of -1 gives no node here and counts as rejected, so an earlier failure
		// leads to a full search again.
		CAI_Node *pNode = GetNode(entry.m_nNodeId);
		const bool bAccepted = pNode && CNodeFilter(pNPC, origin).NodeIsValid(*pNode) &&
							   IsNearestCandidate(pNPC, origin, bCheckVisibility, entry.m_nNodeId) &&
							   (!pFilter || pFilter->IsValid(pNode));
		if (!bAccepted)
		{
			// The first entry that matches decides; older ones for the same place are not tried.
			rejectedNode = entry.m_nNodeId;
			return -1;
		}
		// Only the expiry is renewed. The stored origin stays, so the area an entry serves does
		// not creep along with a moving NPC.
		entry.m_flExpiry = now + NEAREST_CACHE_LIFETIME;
		return entry.m_nNodeId;
	}
	return -1;
}

void CAI_Network::CacheNearestNode(CAI_BaseNPC *pNPC, const Vector &origin, int nodeId)
{
	NearestNodeCacheEntry_t &entry = m_NearestCache[m_nNextCacheEntry];
	entry.m_vOrigin = origin;
	entry.m_flExpiry = CurrentTime() + NEAREST_CACHE_LIFETIME;
	entry.m_nNodeId = nodeId;
	entry.m_nHull = pNPC ? pNPC->GetHullType() : static_cast<int>(NO_HULL);
	// Wraps from 0 to 31, so once the ring is full each write replaces the oldest entry.
	m_nNextCacheEntry = m_nNextCacheEntry == 0 ? NEAREST_CACHE_SIZE - 1 : m_nNextCacheEntry - 1;
}

int CAI_Network::FindNearestNode(CAI_BaseNPC *pNPC, const Vector &origin, bool bCheckVisibility,
								 INearestNodeFilter *pFilter)
{
	if (m_Nodes.empty())
		return -1;
	const bool bUseCache = !ai_no_node_cache.GetBool();
	int rejectedNode = -1;
	if (pNPC && bUseCache)
	{
		const int cached = FindCachedNearestNode(pNPC, origin, bCheckVisibility, pFilter, rejectedNode);
		if (cached >= 0)
			return cached;
	}

	const bool bFlyer = pNPC && (pNPC->GetCapabilities() & CAI_BaseNPC::AI_CAP_MOVE_FLY);
	const float halfSize = bFlyer ? NEAREST_SEARCH_HALF_SIZE_FLYER : NEAREST_SEARCH_HALF_SIZE;
	const Vector extent(halfSize, halfSize, halfSize);
	CNodeFilter nodeFilter(pNPC, origin);
	CNodeList candidates;
	// The node filter runs inside the listing, so nodes the NPC cannot use take up none of the ten
	// places.
	ListNodesInBox(candidates, NEAREST_CANDIDATES, origin - extent, origin + extent, &nodeFilter);

	int answer = -1;
	for (const AI_NearNode_t &candidate : candidates)
	{
		// The node turned down from the cache has just failed these same checks, so it is not
		// tested twice. With no rejection the value is -1, which matches no candidate.
		if (candidate.m_nNodeId == rejectedNode ||
			!IsNearestCandidate(pNPC, origin, bCheckVisibility, candidate.m_nNodeId))
			continue;
		// The caller's filter comes last, so it is asked only about nodes that passed the hull and
		// visibility tests.
		if (!pFilter || pFilter->IsValid(GetNode(candidate.m_nNodeId)))
		{
			answer = candidate.m_nNodeId;
			break;
		}
		if (!pFilter->ShouldContinue())
			break;
	}
	// The entry records neither the filter nor the visibility flag, which is why a later hit must
	// be checked anew.
	if (bUseCache)
		CacheNearestNode(pNPC, origin, answer);
	return answer;
}

int CAI_Network::ListNodesInBox(CNodeList &list, int maxCount, const Vector &mins, const Vector &maxs,
								INodeListFilter *pFilter)
{
	list.clear();
	if (maxCount <= 0)
		return 0;
	// A max-heap on distance: the farthest kept node is at the front.
	const auto fartherFirst = [](const AI_NearNode_t &a, const AI_NearNode_t &b)
	{ return a.m_flDistSqr < b.m_flDistSqr; };
	for (const std::unique_ptr<CAI_Node> &pNode : m_Nodes)
	{
		const Vector &origin = pNode->GetOrigin();
		if (origin.x < mins.x || origin.y < mins.y || origin.z < mins.z || origin.x > maxs.x || origin.y > maxs.y ||
			origin.z > maxs.z)
			continue;
		if (pFilter && !pFilter->NodeIsValid(*pNode))
			continue;
		// Without a filter every distance is 0, so nothing displaces a kept node and the first
		// maxCount nodes in id order remain.
		const float distSqr = pFilter ? pFilter->NodeDistanceSqr(*pNode) : 0.0f;
		if (static_cast<int>(list.size()) < maxCount)
		{
			list.push_back({pNode->GetId(), distSqr});
			std::push_heap(list.begin(), list.end(), fartherFirst);
		}
		else if (distSqr < list.front().m_flDistSqr)
		{
			// Moves the farthest node to the back, where the nearer one overwrites it. With
			// maxCount 2 and distances 9, 4, 1, the 1 replaces the 9 and the list ends as 1, 4.
			std::pop_heap(list.begin(), list.end(), fartherFirst);
			list.back() = {pNode->GetId(), distSqr};
			std::push_heap(list.begin(), list.end(), fartherFirst);
		}
	}
	// Turns the heap into ascending order, which the nearest-node search relies on when it stops
	// at the first match.
	std::sort_heap(list.begin(), list.end(), fartherFirst);
	return static_cast<int>(list.size());
}

int CAI_Network::IndexOfLowestMarked(const std::vector<bool> &marked, const float *values, int count)
{
	int lowest = -1;
	// Guards against a count beyond the marks; values must still hold at least this many entries.
	const int limit = std::min(count, static_cast<int>(marked.size()));
	for (int i = 0; i < limit; ++i)
	{
		// The strict comparison keeps the earlier index on a tie: marked values 5, 3, 3 give index
		// 1.
		if (marked[i] && (lowest < 0 || values[i] < values[lowest]))
			lowest = i;
	}
	return lowest;
}

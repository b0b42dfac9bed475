// The AI node graph of a level (CAI_Network): its nodes and the links between
// them, with the limits of 1500 nodes and 30 links a node, the connectivity
// query, the box listing of nodes and the cached nearest-node search.
#pragma once

#include "dlls/ai/nodes/ai_node.h"
#include "interfaces/ispatialpartition.h"

#include <memory>
#include <vector>

class CAI_BaseNPC;
class ConVar;

// When non-zero the nearest-node search neither reads nor writes its cache
// (registered with the navigator).
extern ConVar ai_no_node_cache;

// Decides which nodes a box listing keeps and how far each one is.
class INodeListFilter
{
public:
	virtual bool NodeIsValid(CAI_Node &node) = 0;
	virtual float NodeDistanceSqr(CAI_Node &node) = 0;

protected:
	~INodeListFilter() = default;
};

// A caller's test of the nearest-node search's candidates.
class INearestNodeFilter
{
public:
	// Accept this node.
	virtual bool IsValid(CAI_Node *pNode) = 0;
	// After a rejection: whether to go on with the next candidate.
	virtual bool ShouldContinue() = 0;

protected:
	~INearestNodeFilter() = default;
};

// The nodes an NPC may stand at: never a deleted node; for an NPC, only the
// node types its movement allows and nodes its hint group does not rule out.
// Distances are measured to the node's position for the NPC's hull.
class CNodeFilter : public INodeListFilter
{
public:
	CNodeFilter(CAI_BaseNPC *pNPC, const Vector &pos);
	explicit CNodeFilter(const Vector &pos) : CNodeFilter(nullptr, pos) {}
	virtual ~CNodeFilter() = default;

	bool NodeIsValid(CAI_Node &node) override;
	float NodeDistanceSqr(CAI_Node &node) override;

private:
	Vector m_vPos;
	CAI_BaseNPC *m_pNPC;
	int m_capabilities;
};

// One node of a box listing with its distance from the filter's position.
struct AI_NearNode_t
{
	int m_nNodeId;
	float m_flDistSqr;
};
// A box listing's nodes, nearest first.
using CNodeList = std::vector<AI_NearNode_t>;

class CAI_Network : public IPartitionEnumerator
{
public:
	static constexpr int MAX_NODES = 1500;
	static constexpr int NEAREST_CACHE_SIZE = 32;

	// Zones numbered by the graph builder: unassigned, a node without links, a
	// node an edit touched since the last full build (connected to everything),
	// and the first zone of a connected component.
	static constexpr int ZONE_UNKNOWN = 0;
	static constexpr int ZONE_ISOLATED = 1;
	static constexpr int ZONE_EDITED = 3;
	static constexpr int ZONE_FIRST_COMPONENT = 4;

	CAI_Network();
	virtual ~CAI_Network() = default;
	CAI_Network(const CAI_Network &) = delete;
	CAI_Network &operator=(const CAI_Network &) = delete;

	// Every element goes on (the network takes no part in partition queries).
	IterationRetval_t EnumElement(IHandleEntity *) override { return ITERATION_CONTINUE; }

	int NumNodes() const { return static_cast<int>(m_Nodes.size()); }
	// The node of that id; null outside 0..count-1.
	CAI_Node *GetNode(int id) const;

	// A new ground node with the next id; null, with a message, once the graph
	// holds MAX_NODES (the nodes already there and their links stay as they are).
	CAI_Node *AddNode(const Vector &origin, float yaw);
	// Joins two nodes; null, with a message, for a bad id, a node linked to itself
	// or a node that has its 30 links already (then neither node takes the link).
	CAI_Link *CreateLink(int fromId, int toId, CAI_DynamicLink *pDynLink = nullptr);

	// a = b is connected even for an isolated node; isolated nodes are connected
	// to nothing else, edited nodes to everything, other nodes within their zone.
	bool IsConnected(int a, int b) const;

	// The node's position for the hull (for the NPC's hull), its yaw; zero
	// outside 0..count-1 and for a null NPC.
	Vector GetNodePosition(int hull, int id) const;
	Vector GetNodePosition(CAI_BaseNPC *pNPC, int id) const;
	float GetNodeYaw(int id) const;

	// The node nearest the origin that the NPC can stand at (its hull fits, the
	// NPC's node filter accepts it), seen from the origin when bCheckVisibility,
	// and accepted by the filter when there is one; -1 when none. The NPC may be
	// null: then node origins are used and hull fit is not asked. Answers are
	// cached for 10 s per hull and place (24 units) unless "ai_no_node_cache".
	int FindNearestNode(CAI_BaseNPC *pNPC, const Vector &origin, bool bCheckVisibility,
						INearestNodeFilter *pFilter = nullptr);

	// Lists, nearest first into the list, at most maxCount nodes whose origin lies
	// in [mins, maxs] (bounds included) and which the filter accepts; the number
	// of nodes listed.
	int ListNodesInBox(CNodeList &list, int maxCount, const Vector &mins, const Vector &maxs,
					   INodeListFilter *pFilter);

	// The index i < count with the smallest values[i] among those marked; the
	// first on ties; -1 when none is marked.
	static int IndexOfLowestMarked(const std::vector<bool> &marked, const float *values, int count);

	// Removes every node and link (a graph file that turned out damaged).
	void Clear();
	// Forgets every cached nearest-node answer.
	void ClearNearestNodeCache();

private:
	struct NearestNodeCacheEntry_t
	{
		Vector m_vOrigin{0.0f, 0.0f, 0.0f};
		float m_flExpiry;
		int m_nNodeId = -1;
		int m_nHull = NO_HULL;
	};

	// The cached answer for the NPC near the origin, or -1; a cached node the
	// checks turn down is remembered in rejectedNode.
	int FindCachedNearestNode(CAI_BaseNPC *pNPC, const Vector &origin, bool bCheckVisibility,
							  INearestNodeFilter *pFilter, int &rejectedNode);
	// Whether the NPC can stand at the node and, when asked, sees it from the origin.
	bool IsNearestCandidate(CAI_BaseNPC *pNPC, const Vector &origin, bool bCheckVisibility, int nodeId) const;
	void CacheNearestNode(CAI_BaseNPC *pNPC, const Vector &origin, int nodeId);

	std::vector<std::unique_ptr<CAI_Node>> m_Nodes;
	std::vector<std::unique_ptr<CAI_Link>> m_Links;
	NearestNodeCacheEntry_t m_NearestCache[NEAREST_CACHE_SIZE];
	int m_nNextCacheEntry = NEAREST_CACHE_SIZE - 1;
};

// The level's graph ("BigNet"); null while the level has none.
extern CAI_Network *g_pBigNet;
// Whether the level's graph is complete: loaded, or built and written.
extern bool g_bGraphReady;
// Whether the dynamic links have been resolved against the level's graph.
extern bool g_bDynamicLinksReady;

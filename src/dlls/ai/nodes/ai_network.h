// The AI node graph of a level: its nodes and the links between them, with the
// limits of 1500 nodes and 30 links a node, and the connectivity query.
#pragma once

#include "dlls/ai/nodes/ai_node.h"

#include <memory>
#include <vector>

class CAI_Network
{
public:
	static constexpr int MAX_NODES = 1500;

	// Zones numbered by the graph builder: a node without links, and a node an
	// edit touched since the last full build (connected to everything).
	static constexpr int ZONE_ISOLATED = 1;
	static constexpr int ZONE_EDITED = 3;

	CAI_Network() = default;
	CAI_Network(const CAI_Network &) = delete;
	CAI_Network &operator=(const CAI_Network &) = delete;

	int NumNodes() const { return static_cast<int>(m_Nodes.size()); }
	// The node of that id; null outside 0..count-1.
	CAI_Node *GetNode(int id) const;

	// Always gives a node: past MAX_NODES the new node takes the last one's place,
	// with a message.
	CAI_Node *AddNode(const Vector &origin, float yaw);
	// Joins two nodes; null, with a message, for a bad id, a node linked to itself
	// or a node that has its 30 links already (then neither node takes the link).
	CAI_Link *CreateLink(int fromId, int toId, CAI_DynamicLink *pDynLink = nullptr);

	bool IsConnected(int a, int b) const;

	// The node's position for the hull, its yaw; zero outside 0..count-1.
	Vector GetNodePosition(int hull, int id) const;
	float GetNodeYaw(int id) const;

private:
	std::vector<std::unique_ptr<CAI_Node>> m_Nodes;
	std::vector<std::unique_ptr<CAI_Link>> m_Links;
};

// The level's graph ("BigNet"); null while the level has none.
extern CAI_Network *g_pBigNet;
// Whether the level's graph is complete: loaded, or built and written.
extern bool g_bGraphReady;
// Pending (H): whether the dynamic links are resolved for the level's graph.
extern bool g_bDynamicLinksReady;
// End pending (H)

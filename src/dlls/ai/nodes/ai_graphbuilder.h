// CAI_GraphBuilder: turns the nodes the level's node entities placed into a
// usable graph. It drops each node to the floor per hull, makes the exit nodes
// of climb nodes, finds the nodes that see each other, thins out neighbours
// lying in nearly the same direction, tests each neighbour pair with the test
// NPC of every hull, links the pairs with the moves that worked and numbers
// the connected components. The partial build redoes this around nodes edited
// in the level editor's edit mode.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

class CAI_Network;
class CAI_Node;
class CAI_TestHull;

class CAI_GraphBuilder
{
public:
	// How far apart two nodes may be to be neighbours (air nodes: twice that).
	static constexpr float MAX_NEIGHBOR_DISTANCE = 720.0f;
	// How far below a node the floor drop looks.
	static constexpr float FLOOR_DROP_DEPTH = 384.0f;
	// The first zone number of a connected component.
	static constexpr int FIRST_COMPONENT_ZONE = 4;

	// The full build, when the graph has nodes.
	void Build(CAI_Network *pNetwork);
	// Rebuilds the edited nodes and the nodes around them; their zone becomes
	// the edited zone, connected to everything.
	void PartialBuild(CAI_Network *pNetwork);

	void InitNodePosition(CAI_Network *pNetwork, CAI_Node *pNode);
	void InitNeighbors(CAI_Network *pNetwork, CAI_Node *pNode);
	// Makes the two nodes of every dynamic link neighbours of each other.
	void ForceDynamicLinkNeighbors();
	void InitLinks(CAI_Network *pNetwork, CAI_Node *pNode);
	void InitZones(CAI_Network *pNetwork);
	// The moves by which the hull gets from one node to the other (link move bits).
	int TestNodeConnection(CAI_Node *pFrom, CAI_Node *pTo, int hull);

	// The floor's height below the point within the depth; world geometry
	// entities count as floor too.
	static float GetFloorZ(const Vector &point, float depth);
	// The point's height above the floor below it.
	static float GetFloorDistance(const Vector &point);

	// The pair of nodes whose connection tests print their trace; -1 for none.
	static void SetDebugPair(int a, int b);
	static bool IsDebugPair(int a, int b);

private:
	void InitGroundNodePosition(CAI_Network *pNetwork, CAI_Node *pNode);
	void InitClimbNodePosition(CAI_Network *pNetwork, CAI_Node *pNode);
	// Sizes the finished set and a neighbour set for every node, all clear.
	void ResetSets(int count);
	void ClearSets();
	bool IsNeighbor(int from, int to) const;
	void SetNeighbor(int from, int to, bool bNeighbor);
	// Drops neighbours that lie within 22.5 degrees of a nearer one.
	void PruneNeighbors(CAI_Network *pNetwork, CAI_Node *pNode);

	std::vector<std::vector<bool>> m_NeighborSets;
	std::vector<bool> m_Finished;
	CAI_TestHull *m_pTestHull = nullptr;
	CAI_Network *m_pNetwork = nullptr;
};

// The server's graph builder, also reached through GraphBuilder().
extern CAI_GraphBuilder g_AIGraphBuilder;
CAI_GraphBuilder &GraphBuilder();

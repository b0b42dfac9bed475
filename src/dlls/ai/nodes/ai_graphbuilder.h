// The builder of the level's node graph.
#pragma once

class CAI_Network;

// Pending (G): the graph builder the network manager runs for a full build.
// Pending (H): the builder's zone numbering, which the dynamic links' set-up asks for.
class CAI_GraphBuilder
{
public:
	// Builds the links and zones of the graph from its nodes.
	void Build(CAI_Network *pNetwork);
	// Every node's zone: 1 without links, else the number of its connected
	// component, counted from 4.
	static void InitZones(CAI_Network *pNetwork);
};

extern CAI_GraphBuilder g_AIGraphBuilder;
// End pending (H)
// End pending (G)

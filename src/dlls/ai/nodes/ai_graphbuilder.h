// Pending (G): the graph builder the network manager runs for a full build.
#pragma once

class CAI_Network;

class CAI_GraphBuilder
{
public:
	// Builds the links and zones of the graph from its nodes.
	void Build(CAI_Network *pNetwork);
};

extern CAI_GraphBuilder g_AIGraphBuilder;
// End pending (G)

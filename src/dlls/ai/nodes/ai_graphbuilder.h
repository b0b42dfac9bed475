// The builder of the level's node graph.
#pragma once

class CAI_Network;

// Pending (H): the builder's zone numbering, which the dynamic links' set-up asks for.
class CAI_GraphBuilder
{
public:
	// Every node's zone: 1 without links, else the number of its connected
	// component, counted from 4.
	void InitZones(CAI_Network *pNetwork);
};

// The server's graph builder.
CAI_GraphBuilder &GraphBuilder();
// End pending (H)

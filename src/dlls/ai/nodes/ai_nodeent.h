// Pending (G): the node entities' running node counter, reset at every level start.
#pragma once

class CNodeEnt
{
public:
	static int m_nNodeCount;
};
// End pending (G)

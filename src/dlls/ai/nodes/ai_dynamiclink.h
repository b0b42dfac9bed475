// CAI_DynamicLink ("info_node_link"): a graph link the level switches on and
// off, placed between two nodes by their level-editor ids.
#pragma once

#include "dlls/entities/base/pointentities.h"

// Pending (B): the server-wide list of dynamic links and their editor ids,
// which the graph builder makes neighbours of each other.
class CAI_DynamicLink : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CAI_DynamicLink, CServerOnlyEntity);

	// The head of the server-wide list.
	static CAI_DynamicLink *m_pAllDynamicLinks;

	CAI_DynamicLink *m_pNextLink = nullptr;
	int m_nSrcEditID = -1;
	int m_nDestEditID = -1;
};
// End pending (B)

// CAI_Hint ("ai_hint"): a place in the level with a meaning for NPCs, made by
// the node entities that carry a hint type.
#pragma once

#include "dlls/ai/nodes/ai_nodeent.h"
#include "dlls/entities/base/pointentities.h"

// Pending (B): the hint a node entity creates, its node data, and the fix-up of
// every hint's target node once the graph is ready.
class CAI_Hint : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CAI_Hint, CServerOnlyPointEntity);

	// The hint of the node data; with map data it takes the entity's keys too.
	static CAI_Hint *CreateFromNodeData(const HintNodeData &nodeData, const char *pszMapData);

	HintNodeData m_NodeData;
};

class CAI_HintSearch
{
public:
	// Every hint resolves its target node from its editor id.
	static void FixupAllTargets();
};
// End pending (B)

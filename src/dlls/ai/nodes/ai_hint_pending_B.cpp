// Hints are not made by this build: a node entity that carries a hint type
// adds its node and reports the hint it could not create.
#include "dlls/ai/nodes/ai_hint.h"

#include "ostrum0/dbg.h"

CAI_Hint *CAI_Hint::CreateFromNodeData(const HintNodeData &nodeData, const char *)
{
	DevMsg("Hint of type %d at node entity (BZ id %d) not created: no hint class\n", nodeData.nHintType,
		   nodeData.nBZNodeID);
	return nullptr;
}

void CAI_HintSearch::FixupAllTargets() {}

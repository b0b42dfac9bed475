#include "dlls/ai/nodes/ai_graphbuilder.h"

CAI_GraphBuilder &GraphBuilder()
{
	return g_AIGraphBuilder;
}

// A full build covers the edited nodes' neighbourhood as well.
void CAI_GraphBuilder::PartialBuild(CAI_Network *pNetwork)
{
	Build(pNetwork);
}

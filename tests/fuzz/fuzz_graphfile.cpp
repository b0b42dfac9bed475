// The node graph file over any bytes: the reader ends with an answer, a graph
// it accepts keeps the node and link limits with links between two existing
// nodes, and writing that graph gives a file that reads back to the same text.
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_graphfile.h"
#include "dlls/ai/nodes/ai_network.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void CheckGraph(const CAI_Network &network)
{
	if (network.NumNodes() > CAI_Network::MAX_NODES)
		std::abort();
	for (int id = 0; id < network.NumNodes(); ++id)
	{
		const CAI_Node *pNode = network.GetNode(id);
		if (pNode->GetId() != id || pNode->NumLinks() > CAI_Node::MAX_NODE_LINKS)
			std::abort();
		for (int i = 0; i < pNode->NumLinks(); ++i)
		{
			const CAI_Link *pLink = pNode->GetLinkByIndex(i);
			if (pLink->m_nFromNode == pLink->m_nToNode || !network.GetNode(pLink->m_nFromNode) ||
				!network.GetNode(pLink->m_nToNode) || pLink->DestNodeID(id) == id)
				std::abort();
		}
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	text.resize(std::strlen(text.c_str()));
	CAI_Network network;
	CAI_GraphEditState editState(&network);
	if (AI_ReadGraphText(text.c_str(), "fuzz.ain", network, &editState) != GRAPHFILE_OK)
		return 0;
	CheckGraph(network);
	const std::string written = AI_WriteGraphText(network, &editState);
	CAI_Network again;
	CAI_GraphEditState againState(&again);
	if (AI_ReadGraphText(written.c_str(), "fuzz.ain", again, &againState) != GRAPHFILE_OK ||
		AI_WriteGraphText(again, &againState) != written)
		std::abort();
	return 0;
}

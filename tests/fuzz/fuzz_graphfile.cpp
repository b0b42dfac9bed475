// The node graph file over any bytes: the reader ends with an answer, a graph
// it accepts keeps the node and link limits with links between two existing
// nodes, and writing that graph gives a file that reads back to the same nodes,
// links and editor ids (positions are rounded by the writer, so only the whole
// numbers are compared).
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_graphfile.h"
#include "dlls/ai/nodes/ai_network.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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
// The node's links as (from, to, move types) records, sorted.
std::vector<std::vector<int>> LinksOf(const CAI_Node &node)
{
	std::vector<std::vector<int>> links;
	for (int i = 0; i < node.NumLinks(); ++i)
	{
		const CAI_Link *pLink = node.GetLinkByIndex(i);
		std::vector<int> record{pLink->m_nFromNode, pLink->m_nToNode};
		record.insert(record.end(), std::begin(pLink->m_MoveTypes), std::end(pLink->m_MoveTypes));
		links.push_back(std::move(record));
	}
	std::sort(links.begin(), links.end());
	return links;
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
		again.NumNodes() != network.NumNodes())
		std::abort();
	for (int id = 0; id < network.NumNodes(); ++id)
	{
		const CAI_Node *pNode = network.GetNode(id);
		const CAI_Node *pAgain = again.GetNode(id);
		if (pAgain->GetType() != pNode->GetType() || pAgain->GetInfo() != pNode->GetInfo() ||
			pAgain->GetZone() != pNode->GetZone() || pAgain->NumLinks() != pNode->NumLinks() ||
			againState.GetEditorIdFromNodeId(id) != editState.GetEditorIdFromNodeId(id))
			std::abort();
		// A node's links may come back in another order (the file lists them by
		// the node they start at), but they are the same links.
		if (LinksOf(*pAgain) != LinksOf(*pNode))
			std::abort();
	}
	return 0;
}

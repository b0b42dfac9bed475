/*
 * Gives every connected set of linked nodes one zone number by flooding outward over links from
 * the lowest unnumbered node. The stack holds ids that already have their number but whose links
 * are still to be followed.
 */
#include "dlls/ai/nodes/ai_graphbuilder.h"

#include "dlls/ai/nodes/ai_network.h"

#include <vector>

CAI_GraphBuilder g_AIGraphBuilder;

// Numbers the zones of the links the graph already has: 1 for a node without
// links, one zone from 4 up per connected set.
void CAI_GraphBuilder::Build(CAI_Network *pNetwork)
{
	if (!pNetwork)
		return;
	for (int id = 0; id < pNetwork->NumNodes(); ++id)
		pNetwork->GetNode(id)->SetZone(CAI_Network::ZONE_UNKNOWN);
	int nextZone = CAI_Network::ZONE_FIRST_COMPONENT;
	std::vector<int> open;
	for (int id = 0; id < pNetwork->NumNodes(); ++id)
	{
		CAI_Node *pStart = pNetwork->GetNode(id);
		if (pStart->GetZone() != CAI_Network::ZONE_UNKNOWN)
			continue;
		if (pStart->NumLinks() == 0)
		{
			pStart->SetZone(CAI_Network::ZONE_ISOLATED);
			continue;
		}
		pStart->SetZone(nextZone);
		open.assign(1, id);
		while (!open.empty())
		{
			CAI_Node *pNode = pNetwork->GetNode(open.back());
			open.pop_back();
			for (int i = 0; i < pNode->NumLinks(); ++i)
			{
				CAI_Node *pOther = pNetwork->GetNode(pNode->GetLinkByIndex(i)->DestNodeID(pNode->GetId()));
				// Numbering a node before it is pushed keeps one that is reachable over several
				// links from being pushed twice. A destination id without a node is passed over.
				if (pOther && pOther->GetZone() == CAI_Network::ZONE_UNKNOWN)
				{
					pOther->SetZone(nextZone);
					open.push_back(pOther->GetId());
				}
			}
		}
		++nextZone;
	}
}

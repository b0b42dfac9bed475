/*
 * Renumbers all zones in two passes: the first resets linked nodes to 0, the not-yet-reached mark,
 * and the second floods a number out from each node still at 0.
 */
#include "dlls/ai/nodes/ai_graphbuilder.h"

#include "dlls/ai/nodes/ai_network.h"

#include <vector>

void CAI_GraphBuilder::InitZones(CAI_Network *pNetwork)
{
	constexpr int FIRST_ZONE = 4;
	const int count = pNetwork->NumNodes();
	for (int i = 0; i < count; ++i)
	{
		CAI_Node *pNode = pNetwork->GetNode(i);
		pNode->SetZone(pNode->NumLinks() ? 0 : CAI_Network::ZONE_ISOLATED);
	}
	int zone = FIRST_ZONE;
	std::vector<int> pending;
	for (int i = 0; i < count; ++i)
	{
		if (pNetwork->GetNode(i)->GetZone() != 0)
			continue;
		pNetwork->GetNode(i)->SetZone(zone);
		pending.push_back(i);
		while (!pending.empty())
		{
			const CAI_Node *pNode = pNetwork->GetNode(pending.back());
			pending.pop_back();
			for (int l = 0; l < pNode->NumLinks(); ++l)
			{
				CAI_Node *pOther = pNetwork->GetNode(pNode->GetLinkByIndex(l)->DestNodeID(pNode->GetId()));
				if (pOther && pOther->GetZone() == 0)
				{
					pOther->SetZone(zone);
					pending.push_back(pOther->GetId());
				}
			}
		}
		// With 0-1 linked, 2 alone and 3-4 linked, nodes 0 and 1 get 4, and 3 and 4 get 5.
		++zone;
	}
}

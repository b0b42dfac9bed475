#include "dlls/ai/nodes/ai_network.h"

#include "ostrum0/dbg.h"

CAI_Network *g_pBigNet = nullptr;
bool g_bGraphReady = false;

CAI_Node *CAI_Network::GetNode(int id) const
{
	return id >= 0 && id < NumNodes() ? m_Nodes[id].get() : nullptr;
}

CAI_Node *CAI_Network::AddNode(const Vector &origin, float yaw)
{
	if (m_Nodes.empty())
		m_Nodes.reserve(MAX_NODES);
	if (NumNodes() >= MAX_NODES)
	{
		DevMsg("ERROR: too many nodes in map, deleting last node.\n");
		m_Nodes.pop_back();
	}
	m_Nodes.push_back(std::make_unique<CAI_Node>(NumNodes(), origin, yaw));
	return m_Nodes.back().get();
}

CAI_Link *CAI_Network::CreateLink(int fromId, int toId, CAI_DynamicLink *pDynLink)
{
	CAI_Node *pFrom = GetNode(fromId);
	CAI_Node *pTo = GetNode(toId);
	if (!pFrom || !pTo)
	{
		DevMsg("Attempted to create link to node that doesn't exist\n");
		return nullptr;
	}
	if (pFrom == pTo)
	{
		DevMsg("Attempted to link a node to itself\n");
		return nullptr;
	}
	for (const CAI_Node *pNode : {pFrom, pTo})
	{
		if (pNode->NumLinks() >= CAI_Node::MAX_NODE_LINKS)
		{
			DevMsg("Node %d has too many links\n", pNode->GetId());
			return nullptr;
		}
	}
	auto pLink = std::make_unique<CAI_Link>();
	pLink->m_nFromNode = fromId;
	pLink->m_nToNode = toId;
	pLink->m_pDynLink = pDynLink;
	pFrom->AddLink(pLink.get());
	pTo->AddLink(pLink.get());
	m_Links.push_back(std::move(pLink));
	return m_Links.back().get();
}

bool CAI_Network::IsConnected(int a, int b) const
{
	const CAI_Node *pA = GetNode(a);
	const CAI_Node *pB = GetNode(b);
	if (!pA || !pB)
	{
		DevMsg("IsConnected called with invalid node IDs!\n");
		return false;
	}
	if (a == b)
		return true;
	if (pA->GetZone() == ZONE_ISOLATED || pB->GetZone() == ZONE_ISOLATED)
		return false;
	if (pA->GetZone() == ZONE_EDITED || pB->GetZone() == ZONE_EDITED)
		return true;
	return pA->GetZone() == pB->GetZone();
}

Vector CAI_Network::GetNodePosition(int hull, int id) const
{
	const CAI_Node *pNode = GetNode(id);
	return pNode ? pNode->GetPosition(hull) : Vector(0, 0, 0);
}

float CAI_Network::GetNodeYaw(int id) const
{
	const CAI_Node *pNode = GetNode(id);
	return pNode ? pNode->GetYaw() : 0.0f;
}

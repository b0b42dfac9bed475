/*
 * Places a hull at a graph node and keeps that node's links, its timed reservation and the
 * rotating order in which route searches read the links. The node stores links as plain pointers
 * and frees none of them. The link count is kept beside the vector, so the two have to change
 * together; GetRotatedLink and AdvanceLinkRotation wrap by the count alone.
 */
#include "dlls/ai/nodes/ai_node.h"

#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <cmath>

namespace
{
constexpr int INITIAL_LINK_ROOM = 4;
// How far past half the hull's width a climb node's standing point lies.
constexpr float CLIMB_STAND_OFF = 8.0f;
} // namespace

int MoveTypeBitToIndex(int moveType)
{
	switch (moveType)
	{
	case LINK_MOVE_GROUND:
		return 0;
	case LINK_MOVE_JUMP:
		return 1;
	case LINK_MOVE_FLY:
		return 2;
	case LINK_MOVE_CLIMB:
		return 3;
	default:
		return -1;
	}
}

CAI_Node::CAI_Node(int id, const Vector &origin, float yaw) : m_nID(id), m_vecOrigin(origin), m_flYaw(yaw)
{
	m_Links.reserve(INITIAL_LINK_ROOM);
}

Vector CAI_Node::GetPosition(int hull) const
{
	if (m_nType == NODE_GROUND)
		return m_vecOrigin + Vector(0, 0, m_flHullZOffset[hull]);
	if (m_nType != NODE_CLIMB)
		return m_vecOrigin;
	// A hull 32 units wide stands 32 * 0.5 + 8 = 24 units from the node.
	const float flStandOff = AI_HullWidth(hull) * 0.5f + CLIMB_STAND_OFF;
	const float flYaw = m_flYaw * DEG2RAD_F;
	const Vector forward(std::cos(flYaw), std::sin(flYaw), 0.0f);
	// Forward turned a quarter clockwise seen from above: yaw 0 gives forward (1, 0) and right (0,
	// -1).
	const Vector right(std::sin(flYaw), -std::cos(flYaw), 0.0f);
	Vector base;
	// The first exit bit found wins, in the order forward, left, right.
	if (m_nInfo & NODE_INFO_CLIMB_EXIT_FORWARD)
		base = m_vecOrigin + forward * flStandOff;
	else if (m_nInfo & NODE_INFO_CLIMB_EXIT_LEFT)
		base = m_vecOrigin - forward * flStandOff - right * (2.0f * flStandOff);
	else if (m_nInfo & NODE_INFO_CLIMB_EXIT_RIGHT)
		base = m_vecOrigin - forward * flStandOff + right * (2.0f * flStandOff);
	else
		base = m_vecOrigin - forward * flStandOff;
	return base + Vector(0, 0, m_flHullZOffset[hull]);
}

void CAI_Node::AddLink(CAI_Link *pLink)
{
	if (m_nLinkCount >= MAX_NODE_LINKS)
	{
		DevMsg("Node %d has too many links\n", m_nID);
		return;
	}
	m_Links.push_back(pLink);
	++m_nLinkCount;
}

CAI_Link *CAI_Node::GetLink(int otherNodeId) const
{
	for (CAI_Link *pLink : m_Links)
	{
		if (pLink->DestNodeID(m_nID) == otherNodeId)
			return pLink;
	}
	return nullptr;
}

CAI_Link *CAI_Node::GetRotatedLink(int i) const
{
	// With 5 links and the rotation at 3, i = 4 gives 7 - 5 = 2. One subtraction is enough while
	// both are below the count; a node without links answers null.
	int index = m_nLinkRotation + i;
	if (index >= m_nLinkCount)
		index -= m_nLinkCount;
	return index >= 0 && index < m_nLinkCount ? m_Links[index] : nullptr;
}

void CAI_Node::AdvanceLinkRotation()
{
	if (++m_nLinkRotation >= m_nLinkCount)
		m_nLinkRotation = 0;
}

void CAI_Node::Reserve(float flSeconds)
{
	m_flReservedUntil = CurrentTime() + flSeconds;
}

bool CAI_Node::IsReserved() const
{
	return m_flReservedUntil > CurrentTime();
}

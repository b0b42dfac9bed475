// A node of the AI node graph and the link between two nodes: their types, the
// node information bits, the link move types per hull and the link flags.
#pragma once

#include "dlls/ai/nodes/ai_hull.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CAI_DynamicLink;
class CAI_Hint;

enum NodeType_t
{
	// Any type, in queries; never stored.
	NODE_ANY = 0,
	// Removed in the level editor; ignored everywhere.
	NODE_DELETED,
	NODE_GROUND,
	NODE_AIR,
	NODE_CLIMB,
};

enum NodeInfoBits_t : unsigned int
{
	NODE_INFO_CLIMB_BOTTOM = 0x1,
	NODE_INFO_CLIMB_ON = 0x2,
	NODE_INFO_CLIMB_EXIT_FORWARD = 0x4,
	NODE_INFO_CLIMB_EXIT_LEFT = 0x8,
	NODE_INFO_CLIMB_EXIT_RIGHT = 0x10,
	// Shifted left by the hull index: that hull is taken to fit without a test.
	NODE_INFO_FITS_HULL = 0x20,
	NODE_INFO_NO_FLOOR_DROP = 0x4000,
	NODE_INFO_IN_REBUILD = 0x10000000,
	// Created or changed in the level editor's edit mode.
	NODE_INFO_EDITED = 0x20000000,
	// The hull shown in the edit displays cannot fit here.
	NODE_INFO_HULL_BLOCKED = 0x40000000,
	NODE_INFO_FALLEN = 0x80000000,
};

// The moves a hull may make along a link; 0: the hull cannot use it.
enum LinkMoveBits_t
{
	LINK_MOVE_GROUND = 0x1,
	LINK_MOVE_JUMP = 0x2,
	LINK_MOVE_FLY = 0x4,
	LINK_MOVE_CLIMB = 0x8,
};

enum LinkFlags_t
{
	// A move along the link failed; it waits for a recheck.
	LINK_STALE = 0x1,
	// Switched off by its dynamic link.
	LINK_OFF = 0x1000,
};

// The index of one move-type bit (ground 0, jump 1, fly 2, climb 3); -1 for any
// other value, a combination of bits included.
int MoveTypeBitToIndex(int moveType);

// One connected pair of nodes, shared by both nodes.
class CAI_Link
{
public:
	// The link's other end as seen from the node.
	int DestNodeID(int nodeId) const { return m_nFromNode == nodeId ? m_nToNode : m_nFromNode; }

	int m_nFromNode = -1;
	int m_nToNode = -1;
	int m_MoveTypes[NUM_HULLS] = {};
	int m_nFlags = 0;
	float m_flRecheckTime = 0.0f;
	CAI_DynamicLink *m_pDynLink = nullptr;
};

class CAI_Node
{
public:
	static constexpr int MAX_NODE_LINKS = 30;

	CAI_Node(int id, const Vector &origin, float yaw);

	int GetId() const { return m_nID; }
	const Vector &GetOrigin() const { return m_vecOrigin; }
	float GetYaw() const { return m_flYaw; }
	int GetType() const { return m_nType; }
	void SetType(int type) { m_nType = type; }
	unsigned int GetInfo() const { return m_nInfo; }
	void SetInfo(unsigned int info) { m_nInfo = info; }
	void AddInfo(unsigned int bits) { m_nInfo |= bits; }
	void RemoveInfo(unsigned int bits) { m_nInfo &= ~bits; }
	int GetZone() const { return m_nZone; }
	void SetZone(int zone) { m_nZone = zone; }
	CAI_Hint *GetHint() const { return m_pNodeHint; }
	void SetHint(CAI_Hint *pHint) { m_pNodeHint = pHint; }
	// Empties the node's link list before the graph builder links it again
	// (the network keeps the links).
	void ClearLinks()
	{
		m_Links.clear();
		m_nLinkCount = 0;
	}
	float GetHullZOffset(int hull) const { return m_flHullZOffset[hull]; }
	void SetHullZOffset(int hull, float offset) { m_flHullZOffset[hull] = offset; }

	// Where the hull stands at this node: raised to the floor for ground and
	// climb nodes, a climb node's exit side taken into account.
	Vector GetPosition(int hull) const;

	int NumLinks() const { return m_nLinkCount; }
	CAI_Link *GetLinkByIndex(int i) const { return m_Links[i]; }
	// Appends the link; a node holding MAX_NODE_LINKS refuses it with a message.
	void AddLink(CAI_Link *pLink);
	// The first attached link whose other end is that node, or null.
	CAI_Link *GetLink(int otherNodeId) const;

	// The link at index i counted from the rotation start, wrapping past the
	// last link (i in 0..NumLinks()-1). Route searches walk links this way so
	// that ties between equal routes are broken differently each time.
	CAI_Link *GetRotatedLink(int i) const;
	int GetLinkRotation() const { return m_nLinkRotation; }
	// Moves the rotation start one link on, back to 0 past the last link.
	void AdvanceLinkRotation();

	// Reserves the node for a route until now + seconds.
	void Reserve(float flSeconds);
	float GetReservedUntil() const { return m_flReservedUntil; }
	void SetReservedUntil(float flTime) { m_flReservedUntil = flTime; }
	// Whether a reservation lies in the future.
	bool IsReserved() const;

private:
	int m_nID;
	Vector m_vecOrigin;
	float m_flHullZOffset[NUM_HULLS] = {};
	float m_flYaw;
	int m_nType = NODE_GROUND;
	unsigned int m_nInfo = 0;
	int m_nLinkCount = 0;
	std::vector<CAI_Link *> m_Links;
	int m_nZone = 0;
	float m_flReservedUntil = 0.0f;
	CAI_Hint *m_pNodeHint = nullptr;
	int m_nLinkRotation = 0;
};

/*
 * Draws the node graph as debug overlays, 20 nodes a frame, with the start of the next window kept
 * in the shared edit state. DrawGraphDebug reads the display bits there, hands the window's nodes
 * to the hull box, link and node helpers, then moves the window on. Displays that depend on
 * current links ask AwaitRebuild first, which starts a pending rebuild and holds them back.
 * SetDebugBits changes the bits, while DrawNodeEditorOverlays draws the edit mode picks
 * separately. The node and link helpers rely on DrawGraphDebug having checked g_pBigNet and
 * g_pGraphEditState.
 */
#include "dlls/ai/nodes/ai_graphdebug.h"

#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_hintsearch.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_networkmanager.h"
#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/globalvars.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int NODES_PER_FRAME = 20;
constexpr float OVERLAY_SECONDS_PER_NODE = 0.005f;
constexpr float MIN_OVERLAY_DURATION = 0.1f;

constexpr float GRID_REACH = 2048.0f;
// The z of a unit normal is the cosine of the slope, so 0.5 accepts surfaces tilted by less than
// 60 degrees.
constexpr float MIN_FLOOR_NORMAL_Z = 0.5f;
constexpr float NODE_BOX_HALF_SIZE = 5.0f;
constexpr float YAW_LINE_LENGTH = 12.0f;
constexpr int HULL_BOX_ALPHA = 20;
constexpr float PICK_HALF_THICKNESS = 4.0f;
constexpr float PICK_NODE_HALF_SIZE = 8.0f;
constexpr int PICK_ALPHA = 40;
constexpr float PREVIEW_CROSS_SIZE = 8.0f;
// The link bit the link pick shows in green.
constexpr int LINK_PICK_GREEN_BIT = 0x10;

struct Colour_t
{
	int r, g, b;
};
constexpr Colour_t RED{255, 0, 0};
constexpr Colour_t OFF_GREY{100, 100, 100};
constexpr Colour_t FLY_CYAN{100, 255, 255};
constexpr Colour_t CLIMB_MAGENTA{255, 0, 255};
constexpr Colour_t WALK_GREEN{0, 255, 50};
constexpr Colour_t JUMP_BLUE{0, 0, 255};
// Serves both links the edit hull cannot use and nodes marked as hull-blocked.
constexpr Colour_t UNUSABLE_BROWN{100, 25, 25};
constexpr Colour_t EDITED_WHITE{200, 200, 200};
constexpr Colour_t AIR_CYAN{0, 255, 255};
constexpr Colour_t GROUND_GREEN{0, 255, 100};
constexpr Colour_t GRAPH_CONNECT_LINE{255, 0, 255};
constexpr Colour_t CONNECTED_BLUE{0, 0, 255};

// Starts the rebuild where edits are pending; true when the display waits for it.
bool AwaitRebuild()
{
	if (!g_pGraphEditState->IsRebuildPending())
		return false;
	if (g_pNetworkManager)
		g_pNetworkManager->StartPartialRebuild();
	return true;
}

float OverlayDuration()
{
	// Overlays have to last until the window comes round to the same nodes again. Each window of
	// 20 nodes adds 0.1 s, so they hold while frames take no longer than about that. With 201
	// nodes the cycle is 11 frames and the duration 1.0 s; up to about 21 nodes the minimum of 0.1
	// s applies.
	return std::max((g_pBigNet->NumNodes() - 1) * OVERLAY_SECONDS_PER_NODE, MIN_OVERLAY_DURATION);
}

Vector YawDirection(float flYaw)
{
	// Yaw is in degrees; 90 gives a unit vector along +y, with no vertical part.
	const float flRadians = flYaw * DEG2RAD_F;
	return Vector(std::cos(flRadians), std::sin(flRadians), 0.0f);
}

void DrawFloorGrid(CBasePlayer *pPlayer)
{
	Vector eye, forward;
	pPlayer->EyePositionAndVectors(&eye, &forward, nullptr, nullptr);
	traceresult_t trace;
	UTIL_TraceLine(eye, eye + forward * GRID_REACH, MASK_PLAYER_MOVE, pPlayer, 0, &trace);
	if (trace.m_flFraction < 1.0f && trace.m_Plane.m_vecNormal.z > MIN_FLOOR_NORMAL_Z)
		DebugDrawGrid(trace.m_vecEndPos + Vector(0, 0, 1));
}

// The colour of the hull box along a link; false when the hull cannot use it.
bool HullBoxColour(int moveTypes, Colour_t &colour)
{
	// The first match wins, so a link the hull can both walk and jump gets the walk colour. On
	// false the colour is left unset and must not be read.
	if (moveTypes & LINK_MOVE_FLY)
		colour = FLY_CYAN;
	else if (moveTypes & LINK_MOVE_CLIMB)
		colour = CLIMB_MAGENTA;
	else if (moveTypes & LINK_MOVE_GROUND)
		colour = WALK_GREEN;
	else if (moveTypes & LINK_MOVE_JUMP)
		colour = JUMP_BLUE;
	else
		return false;
	return true;
}

void DrawHullBoxes(const CAI_Node *pNode, int hull, float flDuration)
{
	for (int i = 0; i < pNode->NumLinks(); ++i)
	{
		const CAI_Link *pLink = pNode->GetLinkByIndex(i);
		const int otherId = pLink->DestNodeID(pNode->GetId());
		Colour_t colour;
		// A link is listed at both of its nodes, so it is drawn only from the one with the higher
		// id. The id test comes first and spares the colour lookup for the other end.
		if (otherId >= pNode->GetId() || !HullBoxColour(pLink->m_MoveTypes[hull], colour))
			continue;
		const Vector start = pNode->GetPosition(hull);
		Vector end = g_pBigNet->GetNodePosition(hull, otherId);
		// A climb without a fly move is shown as a vertical box: the end keeps its height but
		// takes the start's x and y. Nodes at the same origin keep their own hull positions.
		if ((pLink->m_MoveTypes[hull] & (LINK_MOVE_FLY | LINK_MOVE_CLIMB)) == LINK_MOVE_CLIMB &&
			pNode->GetOrigin() != g_pBigNet->GetNode(otherId)->GetOrigin())
			end = Vector(start.x, start.y, end.z);
		DebugDrawSweptBox(start, end, AI_HullMins(hull), AI_HullMaxs(hull), QAngle(0, 0, 0), colour.r, colour.g,
						  colour.b, HULL_BOX_ALPHA, flDuration);
	}
}

bool OnlyJumpsOrNothing(const CAI_Link *pLink)
{
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		// Any move other than a jump, for any hull, settles it. A link that no hull can use at all
		// also returns true.
		if (pLink->m_MoveTypes[hull] & ~LINK_MOVE_JUMP)
			return false;
	}
	return true;
}

// The colour of a link in the link display; false when it is not drawn.
bool LinkColour(const CAI_Link *pLink, int hull, int debugFlags, Colour_t &colour)
{
	// Stale outranks off, and both outrank the moves, so such links are drawn whatever the fly and
	// jump display bits say.
	if (pLink->m_nFlags & LINK_STALE)
		colour = RED;
	else if (pLink->m_nFlags & LINK_OFF)
		colour = OFF_GREY;
	else
	{
		const int moveTypes = pLink->m_MoveTypes[hull];
		const bool bShowFly = (debugFlags & GRAPH_DEBUG_FLY_LINKS) != 0;
		const bool bShowJump = (debugFlags & GRAPH_DEBUG_JUMP_LINKS) != 0;
		if ((moveTypes & LINK_MOVE_FLY) && bShowFly)
			colour = FLY_CYAN;
		else if (moveTypes & LINK_MOVE_CLIMB)
			colour = CLIMB_MAGENTA;
		else if (moveTypes & LINK_MOVE_GROUND)
			colour = WALK_GREEN;
		else if ((moveTypes & LINK_MOVE_JUMP) && bShowJump)
			colour = JUMP_BLUE;
		else
		{
			// Reached when the hull has no move here, or only fly or jump moves whose display bit
			// is off. A link touching an air node counts as a fly link, and one with nothing but
			// jumps for every hull as a jump link; it is hidden unless a bit that applies to it is
			// on. Other links, such as one only another hull can walk, are always shown as
			// unusable.
			const bool bNeedsFly = g_pBigNet->GetNode(pLink->m_nFromNode)->GetType() == NODE_AIR ||
								   g_pBigNet->GetNode(pLink->m_nToNode)->GetType() == NODE_AIR;
			const bool bNeedsJump = OnlyJumpsOrNothing(pLink);
			if ((bNeedsFly || bNeedsJump) && !((bNeedsFly && bShowFly) || (bNeedsJump && bShowJump)))
				return false;
			colour = UNUSABLE_BROWN;
		}
	}
	return true;
}

Vector LinkEnd(int nodeId, int hull)
{
	const CAI_Node *pNode = g_pBigNet->GetNode(nodeId);
	// Ends at ground nodes are raised by one unit; other node types use the hull position as it
	// is.
	return pNode->GetPosition(hull) + Vector(0, 0, pNode->GetType() == NODE_GROUND ? 1.0f : 0.0f);
}

void DrawLinks(const CAI_Node *pNode, int hull, int debugFlags, float flDuration)
{
	for (int i = 0; i < pNode->NumLinks(); ++i)
	{
		const CAI_Link *pLink = pNode->GetLinkByIndex(i);
		const int otherId = pLink->DestNodeID(pNode->GetId());
		Colour_t colour;
		// Drawn once, from the end with the higher id, as with the hull boxes.
		if (otherId >= pNode->GetId() || !LinkColour(pLink, hull, debugFlags, colour))
			continue;
		DebugDrawLine(LinkEnd(pNode->GetId(), hull), LinkEnd(otherId, hull), colour.r, colour.g, colour.b, false,
					  flDuration);
	}
}

Colour_t NodeColour(const CAI_Node *pNode)
{
	// The edit mark hides the blocked mark, and both hide the type. Types without a case of their
	// own come out red.
	if (pNode->GetInfo() & NODE_INFO_EDITED)
		return EDITED_WHITE;
	if (pNode->GetInfo() & NODE_INFO_HULL_BLOCKED)
		return UNUSABLE_BROWN;
	switch (pNode->GetType())
	{
	case NODE_CLIMB:
		return CLIMB_MAGENTA;
	case NODE_AIR:
		return AIR_CYAN;
	case NODE_GROUND:
		return GROUND_GREEN;
	default:
		return RED;
	}
}

// The node's box colour: with the graph-connect display on a selected node,
// blue for the nodes connected to it and red for the others (red while the
// links wait for the rebuild); else by the node's marks and type.
Colour_t NodeBoxColour(const CAI_Node *pNode, int debugFlags)
{
	const int selected = g_pGraphEditState->GetGraphConnectNode();
	// Without a valid selected node the graph-connect display has nothing to compare with, so the
	// ordinary colours stay.
	if (!(debugFlags & GRAPH_DEBUG_GRAPH_CONNECT) || !g_pBigNet->GetNode(selected))
		return NodeColour(pNode);
	if (AwaitRebuild())
		return RED;
	return g_pBigNet->IsConnected(selected, pNode->GetId()) ? CONNECTED_BLUE : RED;
}

void DrawNode(const CAI_Node *pNode, int hull, int debugFlags, float flDuration)
{
	const Vector position = pNode->GetPosition(hull);
	// Called only to start a pending rebuild. The result is not used, and the box is drawn either
	// way.
	if ((debugFlags & GRAPH_DEBUG_VISIBILITY) && g_pBigNet->GetNode(g_pGraphEditState->GetVisibilityNode()))
		AwaitRebuild();
	const Colour_t colour = NodeBoxColour(pNode, debugFlags);
	const Vector extent(NODE_BOX_HALF_SIZE, NODE_BOX_HALF_SIZE, NODE_BOX_HALF_SIZE);
	DebugDrawBox(position, -extent, extent, colour.r, colour.g, colour.b, 0, flDuration);
	// Climb nodes also show their facing, as a 12 unit line along the yaw.
	if (pNode->GetType() == NODE_CLIMB)
		DebugDrawLine(position, position + YawDirection(pNode->GetYaw()) * YAW_LINE_LENGTH, colour.r, colour.g,
					  colour.b, false, flDuration);
	if (!(debugFlags & GRAPH_DEBUG_NODE_TEXT))
		return;
	char text[64];
	// With an editor id table the text reads like "12 (bz:40; z:4)", without one "12 (z:4)". A
	// node that has no editor id shows -1.
	if (g_pGraphEditState->HasEditorIdTable())
		snprintf(text, sizeof(text), "%i (bz:%i; z:%i)", pNode->GetId(),
				 g_pGraphEditState->GetEditorIdFromNodeId(pNode->GetId()), pNode->GetZone());
	else
		snprintf(text, sizeof(text), "%i (z:%i)", pNode->GetId(), pNode->GetZone());
	DebugDrawText(position + Vector(6, 6, 6), text, false, flDuration);
}

// Lines for this frame from the selected node to every node connected to it.
void DrawGraphConnections(int hull)
{
	const CAI_Node *pSelected = g_pBigNet->GetNode(g_pGraphEditState->GetGraphConnectNode());
	if (!pSelected)
		return;
	const Vector from = pSelected->GetPosition(hull);
	// Goes over all nodes each frame rather than the draw window, so the lines need no duration
	// beyond this frame.
	for (int id = 0; id < g_pBigNet->NumNodes(); ++id)
	{
		if (g_pBigNet->IsConnected(pSelected->GetId(), id))
			DebugDrawLine(from, g_pBigNet->GetNodePosition(hull, id), GRAPH_CONNECT_LINE.r, GRAPH_CONNECT_LINE.g,
						  GRAPH_CONNECT_LINE.b, false, 0.0f);
	}
}

// The point the next node would be placed at: the air placement, or the ground
// the player looks at.
bool PlacementPreview(CBasePlayer *pPlayer, Vector &point)
{
	// Air placement always yields a point, while ground placement can fail and then leaves no
	// preview.
	if (NodeEditor().IsAirNodeMode())
	{
		point = NodeEditor().AirNodePlacement(pPlayer);
		return true;
	}
	return NodeEditor().GroundNodePlacement(pPlayer, point);
}
} // namespace

void SetDebugBits(const char *, int bits)
{
	if (!g_pGraphEditState)
		return;
	CAI_GraphEditState &state = *g_pGraphEditState;
	if (bits & GRAPH_DEBUG_NODES)
	{
		// The text bit is tested first because the node bit is on in that state too. Other bits
		// passed along with the node bit are ignored, since this branch returns.
		if (state.HasDebugFlags(GRAPH_DEBUG_NODE_TEXT))
			state.RemoveDebugFlags(GRAPH_DEBUG_NODES | GRAPH_DEBUG_NODE_TEXT);
		else if (state.HasDebugFlags(GRAPH_DEBUG_NODES))
			state.AddDebugFlags(GRAPH_DEBUG_NODE_TEXT);
		else
		{
			state.AddDebugFlags(GRAPH_DEBUG_NODES);
			// Refreshes the blocked marks as the boxes come on, since NodeColour reads them.
			NodeEditor().MarkHullBlockedNodes();
		}
		return;
	}
	// HasDebugFlags is true if any of the bits is set. Passing 0x44 while only 0x4 is on therefore
	// clears both instead of adding 0x40.
	if (state.HasDebugFlags(bits))
		state.RemoveDebugFlags(bits);
	else
		state.AddDebugFlags(bits);
}

void ClearRebuildMarks()
{
	// The pending bit is not touched here. Both globals must exist when this is called.
	g_pGraphEditState->AddDebugFlags(GRAPH_DEBUG_CONNECT);
	for (int id = 0; id < g_pBigNet->NumNodes(); ++id)
		g_pBigNet->GetNode(id)->RemoveInfo(NODE_INFO_EDITED | NODE_INFO_IN_REBUILD);
}

void DrawGraphDebug()
{
	if (!g_bGraphReady || !g_pBigNet || !g_pGraphEditState)
		return;
	const int debugFlags = g_pGraphEditState->GetDebugFlags();
	const int hull = NodeEditor().GetEditHull();
	const float flDuration = OverlayDuration();
	const int count = g_pBigNet->NumNodes();
	// The stored start may come from a time when the graph had more nodes, so it is clamped to the
	// count. With 45 nodes the windows are 0-19, 20-39 and 40-44, and then 0 again.
	const int windowStart = std::min(g_pGraphEditState->GetDrawWindowStart(), count);
	const int windowEnd = std::min(windowStart + NODES_PER_FRAME, count);

	CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(1));
	if ((debugFlags & GRAPH_DEBUG_GRID) && pPlayer)
		DrawFloorGrid(pPlayer);
	// The display bit is tested before AwaitRebuild, so a rebuild starts only when a display that
	// needs links is switched on.
	if ((debugFlags & GRAPH_DEBUG_GRAPH_CONNECT) && !AwaitRebuild())
		DrawGraphConnections(hull);
	if ((debugFlags & GRAPH_DEBUG_HULL) && !AwaitRebuild())
	{
		for (int id = windowStart; id < windowEnd; ++id)
			DrawHullBoxes(g_pBigNet->GetNode(id), hull, flDuration);
	}
	if (debugFlags & GRAPH_DEBUG_HINTS)
		CAI_HintSearch::DrawAll(flDuration);
	if (debugFlags & (GRAPH_DEBUG_NODES | GRAPH_DEBUG_CONNECT))
	{
		for (int id = windowStart; id < windowEnd; ++id)
		{
			const CAI_Node *pNode = g_pBigNet->GetNode(id);
			if (pNode->GetType() == NODE_DELETED)
				continue;
			// While the rebuild is awaited only the links are left out; the node boxes below are
			// still drawn.
			if ((debugFlags & GRAPH_DEBUG_CONNECT) && !AwaitRebuild())
				DrawLinks(pNode, hull, debugFlags, flDuration);
			if (debugFlags & GRAPH_DEBUG_NODES)
				DrawNode(pNode, hull, debugFlags, flDuration);
		}
	}
	if (debugFlags & (GRAPH_DEBUG_NODES | GRAPH_DEBUG_HULL | GRAPH_DEBUG_CONNECT))
		DrawEditInfo();
	// The window moves on even when no display used it this frame.
	g_pGraphEditState->SetDrawWindowStart(windowEnd >= count ? 0 : windowEnd);
}

void DrawEditInfo()
{
	if (!g_pGraphEditState)
		return;
	const CAI_NodeEditor &editor = NodeEditor();
	char text[256];
	int length = snprintf(text, sizeof(text), "Displaying:\n  %s\n\n", AI_HullName(editor.GetEditHull()));
	if (editor.InEditMode())
		snprintf(text + length, sizeof(text) - length, "Editing:\n  %s (m)\n  %s (l)",
				 editor.IsAirNodeMode() ? "Air" : "Ground", editor.IsLinkEditMode() ? "Links" : "Nodes");
	const bool bPending = g_pGraphEditState->IsRebuildPending();
	// Dropping green and blue to 0 turns the white text red.
	DebugDrawScreenText(0.8f, 0.8f, text, 255, bPending ? 0 : 255, bPending ? 0 : 255, 255, 0.0f);
}

void DrawNodeEditorOverlays(CBasePlayer *pDebugPlayer)
{
	const CAI_NodeEditor &editor = NodeEditor();
	if (!pDebugPlayer || !editor.InEditMode())
		return;
	const int hull = editor.GetEditHull();
	if (editor.IsLinkEditMode())
	{
		if (const CAI_Link *pLink = editor.PickLink(pDebugPlayer))
		{
			const Vector start = g_pBigNet->GetNodePosition(hull, pLink->m_nFromNode);
			const Vector end = g_pBigNet->GetNodePosition(hull, pLink->m_nToNode);
			const Vector thickness(0, PICK_HALF_THICKNESS, PICK_HALF_THICKNESS);
			const bool bGreen = (pLink->m_nFlags & LINK_PICK_GREEN_BIT) != 0;
			// The box is laid out along its own x axis and then turned towards the link's end. A
			// 100 unit link gives mins (0,-4,-4) and maxs (100,4,4), so it is thickened only
			// sideways and not past its ends.
			DebugDrawBoxDirection(start, -thickness, Vector((end - start).Length(), 0, 0) + thickness, end - start,
								  bGreen ? 0 : 255, bGreen ? 255 : 0, 0, PICK_ALPHA, 0.0f);
		}
	}
	else if (const CAI_Node *pNode = editor.PickNode(pDebugPlayer, editor.EditedNodeType()))
	{
		const Vector extent(PICK_NODE_HALF_SIZE, PICK_NODE_HALF_SIZE, PICK_NODE_HALF_SIZE);
		DebugDrawBox(pNode->GetPosition(hull), -extent, extent, 255, 0, 0, PICK_ALPHA, 0.0f);
	}
	Vector preview;
	// The placement cross appears in link-edit mode as well as in node-edit mode.
	if (PlacementPreview(pDebugPlayer, preview))
	{
		const Colour_t colour = editor.IsAirNodeMode() ? AIR_CYAN : GROUND_GREEN;
		DebugDrawCross3D(preview, PREVIEW_CROSS_SIZE, colour.r, colour.g, colour.b, false, 0.0f);
	}
}

/*
 * Edits the live node graph in step with the level editor: a node or link edit is sent there first
 * and made in the game only when the answer is Editor_OK. Create and Destroy act on nodes, or on
 * links in link edit mode, and existing ones are picked by the player's view. Creating or deleting
 * a node only marks the graph for a rebuild, while the undo rebuilds it at once. The level editor
 * knows nodes by editor ids and the graph by node ids, so ids pass through EditorIdOf on their way
 * out. The test hull is borrowed and handed back around the fit tests.
 */
#include "dlls/ai/nodes/ai_nodeeditor.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_networkmanager.h"
#include "dlls/ai/nodes/ai_nodeent.h"
#include "dlls/ai/nodes/ai_testhull.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/editorlink.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/editorlink/editorlink.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <optional>

namespace
{
// What a character's hull meets, other characters aside.
constexpr unsigned int MASK_NPC_HULL = 0x2400B;

constexpr float GROUND_PLACEMENT_REACH = 56755.84f;
constexpr float GROUND_PLACEMENT_LIFT = 48.0f;
constexpr float GROUND_NODE_LIFT = 24.0f;
constexpr float TEST_HULL_STEP = 18.0f;
constexpr float FAILED_PLACEMENT_DURATION = 0.1f;
// Where the angle between the line to a link and the view passes a right angle.
constexpr float MAX_LINK_VIEW_ANGLE = 1.57f;

// One editor serves all players, so its modes and its hull are shared by whoever is editing.
CAI_NodeEditor g_NodeEditor;

// The level's graph and its edit state, when the level has a graph.
bool HaveGraph()
{
	return g_pBigNet && g_pGraphEditState;
}

// The node entity class the editor places for an air or a ground node.
const char *NodeClassOfType(int type)
{
	return type == NODE_AIR ? "info_node_air" : "info_node";
}

// A new entity of the class, when the class makes that type; null otherwise.
template <typename T> T *CreateEntityAs(const char *pszClassName)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	auto *pTyped = dynamic_cast<T *>(pEntity);
	// The cast gives null for a failed creation as well as for a wrong type, so one test covers
	// both; only an entity that exists is then removed.
	if (!pTyped)
	{
		Warning("classname %s used to create wrong class type\n", pszClassName);
		if (pEntity)
			UTIL_RemoveImmediate(pEntity);
	}
	return pTyped;
}

int EditorIdOf(int nodeId)
{
	return g_pGraphEditState->GetEditorIdFromNodeId(nodeId);
}

void EyesOf(CBasePlayer *pPlayer, Vector &eye, Vector &forward)
{
	pPlayer->EyePositionAndVectors(&eye, &forward, nullptr, nullptr);
}

bool LineReaches(const Vector &start, const Vector &end, unsigned int mask, const IHandleEntity *pIgnore)
{
	traceresult_t trace;
	UTIL_TraceLine(start, end, mask, pIgnore, 0, &trace);
	// A trace that strikes nothing leaves the fraction at exactly 1, so comparing for equality is
	// sound here.
	return trace.m_flFraction == 1.0f;
}

// The player's own box would stop the placement traces; it is restored as a box
// however the placement ends.
void RestorePlayerSolid(CBasePlayer *pPlayer)
{
	pPlayer->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	pPlayer->SetSolid(SOLIDTYPE_BOX);
}

// Puts the test hull at the target and checks that the edit hull fits there,
// standing on the floor in ground mode; the hull's final origin on success.
std::optional<Vector> FitTestHull(CAI_TestHull *pHull, const Vector &target, int hull, bool bGround)
{
	// The size has to be set before the drop and the bottom test, since both work on the hull
	// entity itself.
	pHull->SetHull(hull);
	pHull->SetAbsOrigin(target);
	// Any answer but 1 from the drop fails the placement, and the bottom is tested only once the
	// hull rests on a floor. Air nodes skip both and stay at the target.
	if (bGround && (UTIL_DropToFloor(pHull, MASK_NPC_MOVE) != 1 || !UTIL_CheckBottom(pHull, nullptr, TEST_HULL_STEP)))
		return std::nullopt;
	const Vector origin = pHull->GetAbsOrigin();
	traceresult_t trace;
	// A sweep of one unit upwards: it fails when the box already overlaps something at the start
	// or has no room just above it.
	UTIL_TraceHull(origin, origin + Vector(0, 0, 1), AI_HullMins(hull), AI_HullMaxs(hull), MASK_NPC_MOVE, pHull, 0,
				   &trace);
	if (trace.m_bStartSolid || trace.m_flFraction < 1.0f)
		return std::nullopt;
	// Rounds down to whole units, also below zero: -10.3 becomes -11. A ground node is then
	// lifted, so a hull resting at z 64.4 gives 64 + 24 = 88.
	Vector snapped(std::floor(origin.x), std::floor(origin.y), std::floor(origin.z));
	if (bGround)
		snapped.z += GROUND_NODE_LIFT;
	return snapped;
}

// The point where the view from the eye meets the line through a and b, as
// seen from the point of that line nearest the eye; none when the line lies
// behind the eye.
std::optional<Vector> ViewPointOnLine(const Vector &eye, const Vector &forward, const Vector &a, const Vector &b)
{
	Vector along = b - a;
	const float flLength = along.Length();
	// Two ends at the same place give no direction, and dividing by the length would fail.
	if (flLength <= 0.0f)
		return std::nullopt;
	along /= flLength;
	// The eye projected onto the endless line through a and b. It may lie beyond either end, so
	// the caller has to check the result against the ends.
	const Vector nearest = a + along * DotProduct(eye - a, along);
	const Vector toLine = nearest - eye;
	const float flDistance = toLine.Length();
	if (flDistance <= 0.0f)
		return nearest;
	// Rounding can push the product of two unit vectors slightly past 1, for which acos gives no
	// number; hence the clamp.
	const float flAngle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, DotProduct(toLine / flDistance, forward))));
	// The limit lies just under a right angle, so the tangent below stays finite and positive.
	if (flAngle > MAX_LINK_VIEW_ANGLE)
		return std::nullopt;
	const float flOffset = flDistance * std::tan(flAngle);
	return nearest + along * (DotProduct(forward, along) < 0.0f ? -flOffset : flOffset);
}
} // namespace

CAI_NodeEditor &NodeEditor()
{
	return g_NodeEditor;
}

bool CAI_NodeEditor::InEditMode() const
{
	// Without an engine interface the answer is simply no.
	return g_pEngineServer && g_pEngineServer->IsInEditMode();
}

int CAI_NodeEditor::EditedNodeType() const
{
	return m_bAirNodeMode ? NODE_AIR : NODE_GROUND;
}

const char *CAI_NodeEditor::EditedNodeClass() const
{
	return NodeClassOfType(EditedNodeType());
}

void CAI_NodeEditor::MoveAirNodePlacement(float flDelta)
{
	if (m_bAirNodeMode)
		m_flAirNodeDistance += flDelta;
}

void CAI_NodeEditor::ToggleLinkEditMode()
{
	// Switching off works at any time. Switching on is refused while a rebuild is pending, because
	// the links do not match the edited nodes until it has run.
	if (m_bLinkEditMode)
		m_bLinkEditMode = false;
	else if (!g_pGraphEditState || !g_pGraphEditState->IsRebuildPending())
		m_bLinkEditMode = true;
}

void CAI_NodeEditor::NextEditHull()
{
	// Steps from the last hull back to hull 0. The blocked marks hold for one hull only, so they
	// are worked out again for the new one.
	m_nEditHull = (m_nEditHull + 1) % NUM_HULLS;
	MarkHullBlockedNodes();
}

// More than a query: any answer but Editor_OK tells all players why and has the server run a
// disconnect.
bool CAI_NodeEditor::CheckEditorMapVersion() const
{
	const char *pszMapName = g_pFrameState ? g_pFrameState->m_pszMapName : "";
	const EditorSendResult_t result =
		Editor_CheckMapVersion(pszMapName, CAI_NetworkManager::GetEditorMapVersion(), false);
	if (result == Editor_OK)
		return true;
	if (result == Editor_BadWindow)
	{
		DevMsg("\nAborting map_edit\nBrimvane not running...\n\n");
		UTIL_ClientPrintAll(PRINT_TO_CENTER, "Brimvane not running...");
	}
	else
	{
		DevMsg("\nAborting map_edit\nBZ/Engine map versions different...\n\n");
		UTIL_ClientPrintAll(PRINT_TO_CENTER, "BZ/Engine map versions different...");
	}
	if (g_pEngineServer)
		g_pEngineServer->ServerCommand("disconnect\n");
	return false;
}

Vector CAI_NodeEditor::AirNodePlacement(CBasePlayer *pPlayer) const
{
	if (!pPlayer)
		return Vector(0, 0, 0);
	Vector eye, forward;
	EyesOf(pPlayer, eye, forward);
	// Dividing by the flat part of the view makes the distance count horizontally. At distance
	// 100, looking 60 degrees down, the flat part is 0.5, so the point lies 200 units along the
	// view and 100 units away on the level. Looking almost straight up or down the divisor is 1
	// instead, which keeps the point from flying off.
	const float flFlatLength = Vector(forward.x, forward.y, 0.0f).Length();
	const float flFlatPart = flFlatLength > MIN_FLAT_LENGTH ? flFlatLength : 1.0f;
	return eye + forward * (m_flAirNodeDistance / flFlatPart);
}

CAI_Node *CAI_NodeEditor::FindNodeInView(const Vector &eye, const Vector &forward, float flMinCos, int nodeType,
										 const IHandleEntity *pIgnore) const
{
	if (!g_pBigNet)
		return nullptr;
	CAI_Node *pBest = nullptr;
	// Starting from the smallest allowed cosine means a node outside the view cone can never
	// become the best.
	float flBestDot = flMinCos;
	for (int id = 0; id < g_pBigNet->NumNodes(); ++id)
	{
		CAI_Node *pNode = g_pBigNet->GetNode(id);
		// Deleted nodes stay in the graph, so they are passed over even when any type is asked
		// for.
		if (pNode->GetType() == NODE_DELETED || (nodeType != NODE_ANY && pNode->GetType() != nodeType))
			continue;
		const Vector position = pNode->GetPosition(m_nEditHull);
		Vector toNode = position - eye;
		const float flDistance = toNode.Length();
		if (flDistance <= 0.0f)
			continue;
		const float flDot = DotProduct(toNode / flDistance, forward);
		// The angle is compared first, so a sight line is traced only for a node that would beat
		// the best so far. On a tie the lower node id stays.
		if (flDot > flBestDot && LineReaches(eye, position, MASK_SIGHT_BLOCKING, pIgnore))
		{
			pBest = pNode;
			flBestDot = flDot;
		}
	}
	return pBest;
}

CAI_Link *CAI_NodeEditor::FindLinkInView(const Vector &eye, const Vector &forward, float flMinCos,
										 const IHandleEntity *pIgnore) const
{
	if (!g_pBigNet)
		return nullptr;
	CAI_Link *pBest = nullptr;
	float flBestDot = flMinCos;
	for (int id = 0; id < g_pBigNet->NumNodes(); ++id)
	{
		const CAI_Node *pNode = g_pBigNet->GetNode(id);
		// It is enough that one end has the edited type: a link from a ground node to a climb node
		// is found through its ground end.
		if (pNode->GetType() != EditedNodeType())
			continue;
		for (int i = 0; i < pNode->NumLinks(); ++i)
		{
			// Both end nodes share the link, so it can come up twice; the strict comparison below
			// keeps the second visit from changing anything.
			CAI_Link *pLink = pNode->GetLinkByIndex(i);
			const Vector a = g_pBigNet->GetNodePosition(m_nEditHull, pLink->m_nFromNode);
			const Vector b = g_pBigNet->GetNodePosition(m_nEditHull, pLink->m_nToNode);
			const std::optional<Vector> point = ViewPointOnLine(eye, forward, a, b);
			const float flLength = (b - a).Length();
			// The point is on the line, so it lies between the ends exactly when neither end is
			// farther from it than the link is long. On a link of 100 units, a point 30 past b is
			// 130 from a and is refused.
			if (!point || (*point - a).Length() > flLength || (*point - b).Length() > flLength)
				continue;
			Vector toPoint = *point - eye;
			const float flDistance = toPoint.Length();
			if (flDistance <= 0.0f)
				continue;
			const float flDot = DotProduct(toPoint / flDistance, forward);
			if (flDot > flBestDot && LineReaches(eye, *point, MASK_SIGHT_BLOCKING, pIgnore))
			{
				pBest = pLink;
				flBestDot = flDot;
			}
		}
	}
	return pBest;
}

CAI_Node *CAI_NodeEditor::PickNode(CBasePlayer *pPlayer, int nodeType) const
{
	if (!pPlayer)
		return nullptr;
	Vector eye, forward;
	EyesOf(pPlayer, eye, forward);
	return FindNodeInView(eye, forward, PICKER_MIN_COSINE, nodeType, pPlayer);
}

CAI_Link *CAI_NodeEditor::PickLink(CBasePlayer *pPlayer) const
{
	if (!pPlayer)
		return nullptr;
	Vector eye, forward;
	EyesOf(pPlayer, eye, forward);
	return FindLinkInView(eye, forward, PICKER_MIN_COSINE, pPlayer);
}

// The order matters: the version check can disconnect the game, so it runs only in edit mode with
// a graph loaded. Passing also means the graph and edit state pointers are set, which the editing
// methods rely on.
bool CAI_NodeEditor::CanEdit() const
{
	return InEditMode() && HaveGraph() && CheckEditorMapVersion();
}

void CAI_NodeEditor::Create(CBasePlayer *pPlayer)
{
	if (!pPlayer || !CanEdit())
		return;
	// In link edit mode creating switches the viewed link back on and destroying switches it off;
	// no link is made or removed from the graph.
	if (m_bLinkEditMode)
		SwitchLink(pPlayer, false);
	else
		CreateNode(pPlayer);
}

void CAI_NodeEditor::Destroy(CBasePlayer *pPlayer)
{
	if (!pPlayer || !CanEdit())
		return;
	if (m_bLinkEditMode)
		SwitchLink(pPlayer, true);
	else
		DeleteNode(pPlayer);
}

bool CAI_NodeEditor::GroundNodePlacement(CBasePlayer *pPlayer, Vector &point) const
{
	Vector eye, forward;
	EyesOf(pPlayer, eye, forward);
	traceresult_t trace;
	UTIL_TraceLine(eye, eye + forward * GROUND_PLACEMENT_REACH, MASK_NPC_MOVE, pPlayer, 0, &trace);
	// Filled in even when nothing was hit, with the far end of the line; only the return value
	// tells whether there is a surface.
	point = trace.m_vecEndPos;
	return trace.m_flFraction < 1.0f;
}

void CAI_NodeEditor::CreateNode(CBasePlayer *pPlayer)
{
	// The editor is told only of nodes the graph can take.
	if (g_pBigNet->NumNodes() >= CAI_Network::MAX_NODES)
	{
		Msg("The node graph holds %d nodes already: no node created\n", CAI_Network::MAX_NODES);
		return;
	}
	// From here on each way out has to call RestorePlayerSolid, or the player stays non-solid.
	pPlayer->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	Vector eye, forward;
	EyesOf(pPlayer, eye, forward);
	const bool bGround = !m_bAirNodeMode;
	Vector target;
	bool bTargetFound;
	if (bGround)
	{
		bTargetFound = GroundNodePlacement(pPlayer, target);
		// Raised so that the hull starts above the surface; FitTestHull then drops it to the
		// floor.
		target += Vector(0, 0, GROUND_PLACEMENT_LIFT);
	}
	else
	{
		target = AirNodePlacement(pPlayer);
		// An air node has no surface to land on, so it needs a free line from the eye to the point
		// instead.
		bTargetFound = LineReaches(eye, target, MASK_NPC_HULL, pPlayer);
	}
	CAI_TestHull *pHull = bTargetFound ? CAI_TestHull::GetTestHull() : nullptr;
	const std::optional<Vector> origin = pHull ? FitTestHull(pHull, target, m_nEditHull, bGround) : std::nullopt;
	// Called whether or not a hull was taken. The fitted origin is already a copy, so the hull is
	// no longer needed.
	CAI_TestHull::ReturnTestHull();
	if (!origin)
	{
		// The red box marks the target as aimed at, before any drop to the floor.
		DebugDrawBox(target, AI_HullMins(m_nEditHull), AI_HullMaxs(m_nEditHull), 255, 0, 0, 0,
					 FAILED_PLACEMENT_DURATION);
		RestorePlayerSolid(pPlayer);
		return;
	}
	const int editorId = g_pGraphEditState->GetNextEditorId();
	// The node is spawned only after the editor accepts it, and under the same editor id, so both
	// sides keep naming it alike.
	const EditorSendResult_t result = Editor_CreateNode(EditedNodeClass(), editorId, origin->x, origin->y, origin->z,
														false);
	if (result == Editor_BadCommand)
		Msg("Brimvane failed on creation...\n");
	else if (result == Editor_OK)
		SpawnEditedNode(*origin, editorId);
	RestorePlayerSolid(pPlayer);
}

void CAI_NodeEditor::SpawnEditedNode(const Vector &origin, int editorId)
{
	auto *pNodeEnt = CreateEntityAs<CNodeEnt>(EditedNodeClass());
	if (!pNodeEnt)
		return;
	// Origin, editor id and overlay mark go in before the spawn, so the entity's spawn code can
	// already use them.
	pNodeEnt->SetAbsOrigin(origin);
	pNodeEnt->m_NodeData.nBZNodeID = editorId;
	pNodeEnt->m_debugOverlays |= OVERLAY_NODE_CREATED_IN_EDIT;
	DispatchSpawn(pNodeEnt);
	MarkForRebuild();
}

void CAI_NodeEditor::DeleteNode(CBasePlayer *pPlayer)
{
	CAI_Node *pNode = PickNode(pPlayer, EditedNodeType());
	if (!pNode)
		return;
	const EditorSendResult_t result = Editor_DeleteNode(EditorIdOf(pNode->GetId()), false);
	if (result == Editor_BadCommand)
		Msg("Brimvane failed on deletion...\n");
	if (result != Editor_OK)
		return;
	// Read before the type is overwritten, because the undo needs it to restore the node.
	const int typeBefore = pNode->GetType();
	pNode->AddInfo(NODE_INFO_EDITED);
	// Only the type changes: the node keeps its place and its id, so the ids held by links stay
	// valid and the loop below can still walk its links.
	pNode->SetType(NODE_DELETED);
	MarkForRebuild();
	g_pGraphEditState->SetLastDeletedNode(pNode->GetId(), typeBefore);
	for (int i = 0; i < pNode->NumLinks(); ++i)
	{
		const CAI_Link *pLink = pNode->GetLinkByIndex(i);
		// Only a link with a dynamic link has an entity of its own in the editor, and that has to
		// go with the node. The node is already deleted by now, so a refusal is reported and the
		// loop goes on.
		if (!FindDynamicLink(pLink->m_nFromNode, pLink->m_nToNode))
			continue;
		if (Editor_DeleteNodeLink(EditorIdOf(pLink->m_nFromNode), EditorIdOf(pLink->m_nToNode), false) ==
			Editor_BadCommand)
			Msg("Brimvane failed on node link deletion...\n");
	}
}

void CAI_NodeEditor::UndoDestroy()
{
	if (!CanEdit())
		return;
	CAI_Node *pNode = g_pBigNet->GetNode(g_pGraphEditState->GetLastDeletedNode());
	// Also stops the undo when the remembered node is no longer marked deleted.
	if (!pNode || pNode->GetType() != NODE_DELETED)
		return;
	// The node comes back as what it was, whatever the editor edits now.
	const int type = g_pGraphEditState->GetLastDeletedType();
	const Vector &origin = pNode->GetOrigin();
	const EditorSendResult_t result =
		Editor_CreateNode(NodeClassOfType(type), EditorIdOf(pNode->GetId()), origin.x, origin.y, origin.z, false);
	if (result == Editor_BadCommand)
		Msg("Brimvane failed on creation...\n");
	if (result != Editor_OK)
		return;
	// The type has to be back before the rebuild, or the builder would still meet a deleted node.
	pNode->SetType(type);
	if (g_pNetworkManager)
		g_pNetworkManager->RebuildAll();
	// Forgotten only after success, so an undo the editor refused can be tried again.
	g_pGraphEditState->ForgetLastDeletedNode();
}

void CAI_NodeEditor::SwitchLink(CBasePlayer *pPlayer, bool bOff)
{
	CAI_Link *pLink = PickLink(pPlayer);
	// A link already in the wanted state is left alone and the editor hears nothing: switching off
	// a link that has LINK_OFF set ends here.
	if (!pLink || ((pLink->m_nFlags & LINK_OFF) != 0) == bOff)
		return;
	const int fromEditorId = EditorIdOf(pLink->m_nFromNode);
	const int toEditorId = EditorIdOf(pLink->m_nToNode);
	// The editor keeps a switched-off link as a link entity of its own.
	const EditorSendResult_t result = bOff ? Editor_CreateNodeLink(fromEditorId, toEditorId, false)
										   : Editor_DeleteNodeLink(fromEditorId, toEditorId, false);
	if (result == Editor_BadCommand)
		Msg("Brimvane failed on node link creation...\n");
	if (result != Editor_OK)
		return;
	if (bOff)
		SwitchLinkOff(pLink);
	else
		SwitchLinkOn(pLink);
}

void CAI_NodeEditor::SwitchLinkOff(CAI_Link *pLink)
{
	// The flag is set first, so the link is off in the running graph even if the entity cannot be
	// made.
	pLink->m_nFlags |= LINK_OFF;
	auto *pDynLink = CreateEntityAs<CAI_DynamicLink>("info_node_link");
	if (!pDynLink)
		return;
	// Two pairs of ids are filled in before the spawn: node ids for the running graph and editor
	// ids for the level editor.
	pDynLink->m_nSrcID = pLink->m_nFromNode;
	pDynLink->m_nDestID = pLink->m_nToNode;
	pDynLink->m_nSrcEditID = EditorIdOf(pLink->m_nFromNode);
	pDynLink->m_nDestEditID = EditorIdOf(pLink->m_nToNode);
	pDynLink->m_nLinkState = 0;
	pDynLink->m_bFixedUpIds = true;
	DispatchSpawn(pDynLink);
	pDynLink->SetLinkState();
}

void CAI_NodeEditor::SwitchLinkOn(CAI_Link *pLink)
{
	pLink->m_nFlags &= ~LINK_OFF;
	// The entity stands for a switched-off link, so it must not outlive the flag. A link without
	// one needs only the flag cleared.
	if (CAI_DynamicLink *pDynLink = FindDynamicLink(pLink->m_nFromNode, pLink->m_nToNode))
		UTIL_Remove(pDynLink);
}

void CAI_NodeEditor::MarkForRebuild()
{
	if (g_pGraphEditState)
	{
		// These displays would show a graph that no longer matches its nodes, so they are switched
		// off.
		g_pGraphEditState->RemoveDebugFlags(GRAPH_DEBUG_HULL | GRAPH_DEBUG_CONNECT | GRAPH_DEBUG_VISIBILITY |
											GRAPH_DEBUG_GRAPH_CONNECT);
		g_pGraphEditState->AddDebugFlags(GRAPH_REBUILD_PENDING);
	}
	// ToggleLinkEditMode refuses to switch the mode on again until the pending mark is gone.
	m_bLinkEditMode = false;
}

void CAI_NodeEditor::MarkHullBlockedNodes() const
{
	if (!g_pBigNet)
		return;
	CAI_TestHull *pHull = CAI_TestHull::GetTestHull();
	if (!pHull)
		return;
	CAI_Navigator *pNavigator = pHull->GetNavigator();
	if (pNavigator)
	{
		// The navigator needs this graph and the hull its size before the fit tests, as both
		// decide what is tested.
		pNavigator->Init(g_pBigNet);
		pHull->SetHull(m_nEditHull);
		for (int id = 0; id < g_pBigNet->NumNodes(); ++id)
		{
			CAI_Node *pNode = g_pBigNet->GetNode(id);
			// Each hull has its own bit: hull 2 tests 0x20 << 2 = 0x80. Index 9 would reach
			// 0x4000, which is NODE_INFO_NO_FLOOR_DROP, so the scheme has room for hulls 0 to 8. A
			// set bit saves the position test.
			const bool bFits = (pNode->GetInfo() & (NODE_INFO_FITS_HULL << m_nEditHull)) ||
							   pNavigator->CanFitAtPosition(pNode->GetPosition(m_nEditHull), MASK_NPC_HULL);
			// The mark is cleared as well as set, since it may be left from another hull.
			if (bFits)
				pNode->RemoveInfo(NODE_INFO_HULL_BLOCKED);
			else
				pNode->AddInfo(NODE_INFO_HULL_BLOCKED);
		}
	}
	// Reached without a navigator too, so the hull taken above is handed back either way.
	CAI_TestHull::ReturnTestHull();
}

// The AI node editor: while the engine runs a level for the level editor, a
// designer walking the level creates, deletes and restores graph nodes where
// the player looks and switches graph links off and on; each change goes to the
// editor through the editor link so that its map source keeps in step. This is
// the editor's state (edit hull, air-node and link-edit modes, air-node
// distance) and its operations; the last deleted node is kept with the level's
// graph.
#pragma once

#include "ostrum1/mathlib/vector.h"


class CAI_Link;
class CAI_Network;
class CAI_Node;
class CBasePlayer;
class IHandleEntity;

class CAI_NodeEditor
{
public:
	static constexpr float DEFAULT_AIR_NODE_DISTANCE = 300.0f;
	static constexpr float AIR_NODE_DISTANCE_STEP = 10.0f;
	// The cosine of the view cone in which the pickers look for nodes and links.
	static constexpr float PICKER_MIN_COSINE = 0.9f;

	// Whether the engine runs the level for the level editor.
	bool InEditMode() const;

	int GetEditHull() const { return m_nEditHull; }
	bool IsAirNodeMode() const { return m_bAirNodeMode; }
	bool IsLinkEditMode() const { return m_bLinkEditMode; }
	float GetAirNodeDistance() const { return m_flAirNodeDistance; }
	// The node type the pickers look for: air in air-node mode, else ground.
	int EditedNodeType() const;

	void ToggleAirNodeMode() { m_bAirNodeMode = !m_bAirNodeMode; }
	// Moves the air-node placement by the distance; only in air-node mode.
	void MoveAirNodePlacement(float flDelta);
	// Leaves link-edit mode, or enters it while no rebuild is pending.
	void ToggleLinkEditMode();
	// The next hull, from the last back to the first; the nodes it cannot fit at
	// are marked again.
	void NextEditHull();

	// Asks the editor whether it edits this level's map; a missing editor or a
	// different map version ends the session by disconnecting.
	bool CheckEditorMapVersion() const;

	// Where air nodes go: along the player's view, the air-node distance away
	// measured flat. The zero vector without a player.
	Vector AirNodePlacement(CBasePlayer *pPlayer) const;
	// Where a ground node goes: the first solid the player's view meets; false
	// when the view meets nothing within reach.
	bool GroundNodePlacement(CBasePlayer *pPlayer, Vector &point) const;

	// The node (not deleted, of the type unless NODE_ANY) whose direction from the
	// eye lies nearest the view within the cone, among those the eye sees.
	CAI_Node *FindNodeInView(const Vector &eye, const Vector &forward, float flMinCos, int nodeType,
							 const IHandleEntity *pIgnore) const;
	// The link of nodes of the edited type where the view meets it nearest the
	// view direction within the cone, among points the eye sees.
	CAI_Link *FindLinkInView(const Vector &eye, const Vector &forward, float flMinCos,
							 const IHandleEntity *pIgnore) const;
	// The pickers: from the player's eyes, cone PICKER_MIN_COSINE.
	CAI_Node *PickNode(CBasePlayer *pPlayer, int nodeType) const;
	CAI_Link *PickLink(CBasePlayer *pPlayer) const;

	// "bz_create": in link-edit mode switches the looked-at link back on, else
	// creates a node where the player looks when the edit hull fits there.
	void Create(CBasePlayer *pPlayer);
	// "bz_destroy": in link-edit mode switches the looked-at link off, else
	// deletes the looked-at node.
	void Destroy(CBasePlayer *pPlayer);
	// "bz_destroy_undo": restores the last deleted node.
	void UndoDestroy();

	// The graph's links must be built again around edited nodes: the link
	// displays go off and link-edit mode ends.
	void MarkForRebuild();
	// Marks every node the edit hull cannot fit at.
	void MarkHullBlockedNodes() const;

private:
	// In edit mode, with a graph, and the editor edits this level's map.
	bool CanEdit() const;
	void CreateNode(CBasePlayer *pPlayer);
	// Spawns the node entity of the edited class that the editor now holds; it
	// adds the node, marked edited, and the graph waits for a rebuild.
	void SpawnEditedNode(const Vector &origin, int editorId);
	void DeleteNode(CBasePlayer *pPlayer);
	// Switches the looked-at link off or back on, the editor first.
	void SwitchLink(CBasePlayer *pPlayer, bool bOff);
	// A switched-off link is kept by an "info_node_link" entity in the off state;
	// switching it on removes that entity.
	void SwitchLinkOff(CAI_Link *pLink);
	void SwitchLinkOn(CAI_Link *pLink);
	// The class name the editor gets for a new node of the edited type.
	const char *EditedNodeClass() const;

	int m_nEditHull = 0;
	bool m_bAirNodeMode = false;
	bool m_bLinkEditMode = false;
	float m_flAirNodeDistance = DEFAULT_AIR_NODE_DISTANCE;
};

// The server's node editor.
CAI_NodeEditor &NodeEditor();

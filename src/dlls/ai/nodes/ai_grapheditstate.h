// What the level's graph keeps for editing and display: the level editor's node
// ids (the editor's id of each graph node), the next free editor id, the debug
// display bits and the pending-rebuild bit among them.
#pragma once

#include <vector>

class CAI_Network;

// Display bits of the graph's debug display (DrawGraphDebug).
enum GraphDebugBits_t
{
	GRAPH_DEBUG_NODES = 0x1,
	GRAPH_DEBUG_NODE_TEXT = 0x2,
	GRAPH_DEBUG_HULL = 0x4,
	GRAPH_DEBUG_CONNECT = 0x8,
	GRAPH_DEBUG_VISIBILITY = 0x10,
	GRAPH_DEBUG_GRAPH_CONNECT = 0x20,
	GRAPH_DEBUG_GRID = 0x40,
	GRAPH_DEBUG_HINTS = 0x80,
	GRAPH_DEBUG_JUMP_LINKS = 0x100,
	GRAPH_DEBUG_FLY_LINKS = 0x200,
	// Edits changed nodes since the links were last built around them.
	GRAPH_REBUILD_PENDING = 0x10000000,
};

class CAI_GraphEditState
{
public:
	explicit CAI_GraphEditState(CAI_Network *pNetwork);
	// Ends the level editor's session.
	~CAI_GraphEditState();
	CAI_GraphEditState(const CAI_GraphEditState &) = delete;
	CAI_GraphEditState &operator=(const CAI_GraphEditState &) = delete;

	CAI_Network *GetNetwork() const { return m_pNetwork; }

	int GetNextEditorId() const { return m_nNextEditorId; }
	// The graph node that carries the editor id, or -1.
	int GetNodeIdFromEditorId(int editorId) const;
	// The editor id of the graph node, or -1.
	int GetEditorIdFromNodeId(int nodeId) const;
	bool HasEditorIdTable() const { return !m_EditorIdTable.empty(); }
	// Gives the node its editor id; the next free id moves above it.
	void SetEditorId(int nodeId, int editorId);
	// Pending (G): the graph file loader's table and its release after set-up.
	// A new table of max(count, 1) entries of -1.
	void ResetEditorIdTable(int count);
	void FreeEditorIdTable();
	// End pending (G)

	int GetDebugFlags() const { return m_nDebugFlags; }
	bool HasDebugFlags(int bits) const { return (m_nDebugFlags & bits) != 0; }
	void AddDebugFlags(int bits) { m_nDebugFlags |= bits; }
	void RemoveDebugFlags(int bits) { m_nDebugFlags &= ~bits; }
	bool IsRebuildPending() const { return HasDebugFlags(GRAPH_REBUILD_PENDING); }

	// The node the node editor deleted last, which it can restore; -1 for none.
	int GetLastDeletedNode() const { return m_nLastDeletedNode; }
	void SetLastDeletedNode(int nodeId) { m_nLastDeletedNode = nodeId; }

	// The first node the display's next frame draws.
	int GetDrawWindowStart() const { return m_nDrawWindowStart; }
	void SetDrawWindowStart(int nodeId) { m_nDrawWindowStart = nodeId; }
	// When the scheduled partial rebuild runs; negative while none is scheduled.
	float GetRebuildTime() const { return m_flRebuildTime; }
	void SetRebuildTime(float flTime) { m_flRebuildTime = flTime; }

private:
	CAI_Network *m_pNetwork;
	int m_nNextEditorId = 0;
	int m_nDebugFlags = 0;
	std::vector<int> m_EditorIdTable;
	int m_nLastDeletedNode = -1;
	int m_nDrawWindowStart = 0;
	float m_flRebuildTime = -1.0f;
};

// The edit state of the level's graph; null while the level has no graph.
extern CAI_GraphEditState *g_pGraphEditState;

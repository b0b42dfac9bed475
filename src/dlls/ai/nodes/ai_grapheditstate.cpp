/*
 * Keeps the table that maps graph node ids to level editor ids, indexed by node id with -1 for no
 * editor id. Looking up an editor id is a linear search, while the other direction is a plain
 * index. Lookups answer only for nodes the network currently has, even where the table is longer.
 */
#include "dlls/ai/nodes/ai_grapheditstate.h"

#include "dlls/ai/nodes/ai_network.h"
#include "dlls/gameinterface/editorlink/editorlink.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <climits>

CAI_GraphEditState *g_pGraphEditState = nullptr;

CAI_GraphEditState::CAI_GraphEditState(CAI_Network *pNetwork)
	: m_pNetwork(pNetwork), m_EditorIdTable(CAI_Network::MAX_NODES, -1)
{
}

CAI_GraphEditState::~CAI_GraphEditState()
{
	Editor_EndSession(false);
}

int CAI_GraphEditState::GetNodeIdFromEditorId(int editorId) const
{
	if (editorId == -1)
		return -1;
	if (m_EditorIdTable.empty())
	{
		DevMsg("ERROR: Trying to get BZ ID with no table!\n");
		return -1;
	}
	const int count = m_pNetwork ? m_pNetwork->NumNodes() : 0;
	if (count == 0)
	{
		DevMsg("ERROR: Trying to get BZ ID with no network!\n");
		return -1;
	}
	// If several nodes carry the same editor id, the lowest node id is returned.
	for (int nodeId = 0; nodeId < count && nodeId < static_cast<int>(m_EditorIdTable.size()); ++nodeId)
	{
		if (m_EditorIdTable[nodeId] == editorId)
			return nodeId;
	}
	return -1;
}

int CAI_GraphEditState::GetEditorIdFromNodeId(int nodeId) const
{
	const int count = m_pNetwork ? m_pNetwork->NumNodes() : 0;
	if (nodeId < 0 || nodeId >= count || nodeId >= static_cast<int>(m_EditorIdTable.size()))
		return -1;
	return m_EditorIdTable[nodeId];
}

void CAI_GraphEditState::SetEditorId(int nodeId, int editorId)
{
	if (nodeId < 0 || nodeId >= static_cast<int>(m_EditorIdTable.size()))
		return;
	// Storing 7 moves the next free id to 8 if it was lower; storing -1 never moves it.
	m_EditorIdTable[nodeId] = editorId;
	// The largest id (from a damaged map or graph file) leaves no id above it.
	if (editorId >= m_nNextEditorId)
		m_nNextEditorId = editorId == INT_MAX ? INT_MAX : editorId + 1;
}

void CAI_GraphEditState::ResetEditorIdTable(int count)
{
	// At least one entry is kept, so HasEditorIdTable stays true for a graph without nodes.
	m_EditorIdTable.assign(static_cast<size_t>(std::max(count, 1)), -1);
}

void CAI_GraphEditState::FreeEditorIdTable()
{
	m_EditorIdTable.clear();
	// Clearing alone would keep the memory allocated.
	m_EditorIdTable.shrink_to_fit();
}

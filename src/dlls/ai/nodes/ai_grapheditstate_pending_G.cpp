/*
 * Refills the editor id table with blank entries, or empties it and gives back its memory.
 */
#include "dlls/ai/nodes/ai_grapheditstate.h"

#include <algorithm>

void CAI_GraphEditState::ResetEditorIdTable(int count)
{
	m_EditorIdTable.assign(static_cast<size_t>(std::max(count, 1)), -1);
}

void CAI_GraphEditState::FreeEditorIdTable()
{
	m_EditorIdTable.clear();
	m_EditorIdTable.shrink_to_fit();
}

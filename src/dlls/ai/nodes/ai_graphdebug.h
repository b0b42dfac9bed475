// The node graph's debug display: node boxes and numbers, links coloured by the
// moves the edit hull may make, hull boxes along links, a floor grid and the
// editing summary, drawn a window of nodes a frame. In edit mode the first
// display frame that needs links starts the network manager's partial rebuild
// once edits are pending.
#pragma once

class CBasePlayer;

// Toggles display bits; the node bit steps through nodes, nodes with their
// numbers, and off. The graph name is not used: a level has one graph.
void SetDebugBits(const char *pszGraphName, int bits);
// Draws the graph's display for this frame; nothing before the graph is ready.
void DrawGraphDebug();
// The edit hull and, in edit mode, what is edited, as screen text; red while a
// rebuild is pending.
void DrawEditInfo();
// In edit mode, for the debugging player: the looked-at link in link-edit mode,
// else the looked-at node, then where the next node would go.
void DrawNodeEditorOverlays(CBasePlayer *pDebugPlayer);

// Turns the link displays back on and drops the nodes' edit marks.
void ClearRebuildMarks();

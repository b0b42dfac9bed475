// The server's debug drawing before each tick's data goes out, in order: the
// picked entity in picker mode, the overlay line ring, the AI node editor's
// picks and the node graph's display, the first player's ground cross and
// measure overlay when their switches ("debug_groundcross", "debug_measure")
// are on, and the overlays of entities whose debug bits or
// timed lines ask for them.
#pragma once

// bDeveloper: whether the engine's "developer" is on; entity overlays are drawn
// only then.
void DrawFrameDebugOverlays(bool bDeveloper);

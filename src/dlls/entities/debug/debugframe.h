// The server's debug drawing of each frame: the overlays of entities whose
// debug bits or timed lines ask for them, the picked entity in picker mode and
// the overlay line ring.
#pragma once

// bDeveloper: whether the engine's "developer" is on; entity overlays are drawn
// only then.
void DrawFrameDebugOverlays(bool bDeveloper);

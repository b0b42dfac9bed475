// Picker mode: the entity the debugging player looks at shows its text block,
// collision box and pivot every frame, whatever its own overlay bits are.
#pragma once

bool IsPickerMode();
// The player index (1-based) of the client that last switched picker mode; -1
// before any.
int GetDebugPlayerIndex();
// Draws the picker overlays for the debugging player when picker mode is on.
void DrawPickerOverlays();

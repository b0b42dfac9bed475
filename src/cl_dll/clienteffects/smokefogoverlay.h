// The smoke-fog overlay: a full-screen overlay drawn after the screen fade
// with its own alpha (0: off). First form: nothing in the game raises the
// alpha yet and the overlay draws nothing; it keeps its alpha and counts the
// calls.
#pragma once

void DrawSmokeFogOverlay();
void SetSmokeFogOverlayAlpha(float flAlpha);
float SmokeFogOverlayAlpha();
int SmokeFogOverlayCallCount();

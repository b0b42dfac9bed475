// The smoke-fog overlay: a full-screen overlay drawn after the screen fade
// with its own alpha (0: off). First form: nothing raises the alpha yet, so
// it stays off and draws nothing; the calls are counted.
#pragma once

void DrawSmokeFogOverlay();
int SmokeFogOverlayCallCount();

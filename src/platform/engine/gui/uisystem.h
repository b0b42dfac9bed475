// The engine's side of the UI system ("QGUI_iqgui006"): its frame with the
// frame's time, the services it found at Init, and the engine's root panels. The surface's root
// panel is GuiRootPanel(); the client's, the game UI's and the tools' panels
// ("QEngineQGui001") hang below it, full screen.
#pragma once

#include "interfaces/iqengineqgui.h"
#include "interfaces/qguihandles.h"

class IQGuiSchemeManager;
class IQGuiSurface;

// One frame of the UI, flElapsed seconds of frame time after the last one: the
// clock posted messages and tick signals count in moves on (and the system
// service's with it), then the frame runs (IQGui::RunFrame, which alone runs a
// frame without moving the clock).
void RunGuiFrame(double flElapsed);

// The surface and scheme manager the UI system found at Init; null before, or
// when none answered.
IQGuiSurface *GuiBoundSurface();
IQGuiSchemeManager *GuiBoundSchemes();

// The engine's root panel of a kind (made on first use, full screen and
// visible); 0 for an unknown kind.
HPanel EngineRootPanel(EngineQGuiPanel_t type);
// The surface's root panel: EngineRootPanel(PANEL_ROOT).
HPanel GuiRootPanel();

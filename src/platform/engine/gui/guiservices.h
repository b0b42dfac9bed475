// The host's UI services, one object each, as the engine itself reaches them;
// the client library finds the same objects through the engine's factory.
#pragma once

class IQGui;
class IQGuiInputInternal;
class IQGuiLocalize;
class IQGuiPanel;
class IQGuiSchemeManager;
class IQGuiSurface;
class IQGuiSystem;
class IMatSystemSurface;

// "QGUI_iqgui006": handles, posted messages, deletion, ticks and the frame.
IQGui &GuiUiSystem();
// "QGUI_Panel009": the panel tree.
IQGuiPanel &GuiPanels();
// "QGUI_Input005" and "QGUI_InputInternal001": focus, cursor, keys and input messages.
IQGuiInputInternal &GuiInput();
// "QGUI_Surface028" and "MatSystemSurface003": drawing, fonts, textures, popups.
IQGuiSurface &GuiSurface();
IMatSystemSurface &GuiMatSystemSurface();
// "QGUI_Scheme010": schemes, their colours, fonts and borders.
IQGuiSchemeManager &GuiSchemes();
// "QGUI_Localize003": texts by token.
IQGuiLocalize &GuiLocalize();
// "QGUI_System010": clock, clipboard, user settings, registry, links.
IQGuiSystem &GuiMachine();

// The UI system and the panel service as the library's own code reaches them:
// the bound ones, or, while the library is not bound, inert stand-ins that hand
// out no panels and answer 0, false or null. A panel made or torn down then
// (a static client mode's viewport at the program's exit) changes nothing.
#pragma once

class IQGui;
class IQGuiPanel;

namespace qgui
{
IQGui &UiSystem();
IQGuiPanel &PanelTree();
} // namespace qgui

// The UI system and the panel service as the library's own code reaches them:
// the bound ones, or, while the library is not bound, inert stand-ins that
// hand out no panel and no persistent number, and answer 0, false or null.
// The panel code also checks the surface, scheme and input services on the
// paths a panel takes before binding or at the program's exit (a static
// client mode's viewport), so such a panel does nothing there.
#pragma once

class IQGui;
class IQGuiPanel;

namespace qgui
{
IQGui &UiSystem();
IQGuiPanel &PanelTree();
} // namespace qgui

// qgui::EditablePanel: a panel whose controls come from a resource file. It
// answers the message and animation maps of "EditablePanel" for itself and for
// the subclasses that declare no maps of their own.
#pragma once

#include "qgui2/controls/panel.h"
#include "qgui2/controls/panelmaps.h"

namespace qgui
{
class EditablePanel : public Panel
{
public:
	// Hangs below the parent's handle; no parent hangs it nowhere.
	EditablePanel(Panel *pParent, const char *pszName);

	virtual PanelMessageMap *GetMessageMap() { return EditablePanelMessageMap(); }
	virtual PanelAnimationMap *GetAnimMap() { return EditablePanelAnimationMap(); }
};
} // namespace qgui

// qgui::Divider: a thin sunken line between groups of controls, drawn by the
// scheme's depressed button border around a panel two pixels tall.
#pragma once

#include "qgui2/controls/panel.h"

namespace qgui
{
class Divider : public Panel
{
public:
	Divider(Panel *pParent, const char *pszName);
	~Divider() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
};
} // namespace qgui

// CHudLabel: a label of the HUD whose background shows whether it is the
// selected one, in the scheme's selected or plain HUD status colour.
#pragma once

#include "qgui2/controls/label.h"

class CHudLabel : public qgui::Label
{
public:
	CHudLabel(qgui::Panel *pParent, const char *pszName, const char *pszText);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Takes effect at the next scheme application.
	void SetSelected(bool bSelected) { m_bSelected = bSelected; }
	bool IsSelected() const { return m_bSelected; }

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;

private:
	bool m_bSelected = false;
};

// CSpecButton: a button of the spectator menu drawn in the scheme font
// "Marlett", whose digits are arrow glyphs ("3" points left, "4" right).
#pragma once

#include "qgui2/controls/button.h"

class CSpecButton : public qgui::Button
{
public:
	CSpecButton(qgui::Panel *pParent, const char *pszName);

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
};

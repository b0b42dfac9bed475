/*
 * Sets the "Marlett" font after the base button's scheme settings, so that the base's font does
 * not replace it.
 */
#include "cl_dll/viewport/spectator/specbutton.h"

#include "interfaces/iqguischeme.h"

CSpecButton::CSpecButton(qgui::Panel *pParent, const char *pszName) : qgui::Button(pParent, pszName, "")
{
}

void CSpecButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Button::ApplySchemeSettings(pScheme);
	if (pScheme)
		SetFont(pScheme->GetFont("Marlett", IsProportional()));
}

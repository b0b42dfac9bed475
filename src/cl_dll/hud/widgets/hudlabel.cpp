/*
 * Gives a text label a background colour from the scheme that depends on whether it is selected;
 * the rest of its behaviour here comes from the base label.
 */
#include "cl_dll/hud/widgets/hudlabel.h"

#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

CHudLabel::CHudLabel(qgui::Panel *pParent, const char *pszName, const char *pszText)
	: qgui::Label(pParent, pszName, pszText)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudLabel", "Label");
		qgui::RegisterPanelAnimationMap("CHudLabel", "Label");
		return true;
	}();
	(void)s_bRegistered;
}

qgui::PanelMessageMap *CHudLabel::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudLabel");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudLabel::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudLabel");
	return s_pMap;
}

void CHudLabel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	// The base class applies its own scheme settings first, so the background colour chosen below
	// is the one that remains.
	qgui::Label::ApplySchemeSettings(pScheme);
	SetBgColor(GetSchemeColor(m_bSelected ? "HudStatusSelectedBgColor" : "HudStatusBgColor", pScheme));
}

/*
 * Builds a hidden, half-dark box with one label and centres it on the screen. The order in the
 * constructor matters: the label exists before the settings are loaded, and the position is worked
 * out from the size the panel has after that.
 */
#include "cl_dll/hud/panels/loadingdiscpanel.h"

#include "interfaces/qguicursors.h"
#include "qgui2/controls/label.h"

namespace
{
// The background style of the panel's box drawing.
constexpr int LOADING_DISC_BACKGROUND_TYPE = 2;
} // namespace

CLoadingDiscPanel::CLoadingDiscPanel(HPanel parent) : qgui::EditablePanel(nullptr, GetPanelClassName())
{
	RegisterScreenPanelMaps<CLoadingDiscPanel>();
	SetParentHandle(parent);
	SetProportional(true);
	SetSchemeByName("ClientScheme");
	SetVisible(false);
	SetCursor(CURSOR_NONE);

	m_pLabel = new qgui::Label(this, "LoadingLabel", "");
	m_pLabel->SetPaintBackgroundEnabled(false);
	LoadControlSettings("resource/LoadingDiscPanel.res");

	// A panel 400 wide on a screen 1280 wide lands at x = 440.
	int nScreenWide = 0;
	int nScreenTall = 0;
	GetScreenPanelScreenSize(nScreenWide, nScreenTall);
	SetPos((nScreenWide - GetWide()) / 2, (nScreenTall - GetTall()) / 2);
}

void CLoadingDiscPanel::PaintBackground()
{
	SetBgColor(Color(0, 0, 0, 128));
	SetPaintBackgroundType(LOADING_DISC_BACKGROUND_TYPE);
	qgui::EditablePanel::PaintBackground();
}

void CLoadingDiscPanel::SetText(const char *pszText)
{
	m_pLabel->SetText(pszText ? pszText : "");
}

#include "cl_dll/hud/panels/centerstringlabel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguischeme.h"

ConVar scr_centertime("scr_centertime", "2");

namespace
{
// The band's height and the place of its middle, as shares of the screen height.
constexpr float CENTER_BAND_HEIGHT = 0.3f;
constexpr float CENTER_BAND_MIDDLE = 0.35f;
} // namespace

CCenterStringLabel::CCenterStringLabel(HPanel parent) : qgui::Label(nullptr, GetPanelClassName(), " ")
{
	RegisterScreenPanelMaps<CCenterStringLabel>();
	SetUpScreenPanel(*this, parent, Color(255, 255, 255, 255), TICK_INTERVAL_MS);
	SetFont(0);
	// A centre text stands in the middle of its band, not at the band's left edge.
	SetContentAlignment(qgui::CONTENT_CENTER);

	int nScreenWide = 0;
	int nScreenTall = 0;
	GetScreenPanelScreenSize(nScreenWide, nScreenTall);
	const int nTall = static_cast<int>(static_cast<float>(nScreenTall) * CENTER_BAND_HEIGHT);
	SetSize(nScreenWide, nTall);
	SetPos(0, static_cast<int>(static_cast<float>(nScreenTall) * CENTER_BAND_MIDDLE - static_cast<float>(nTall / 2)));
}

void CCenterStringLabel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	// The label's base takes the scheme's text colour; the centre print's colour
	// is the one its last print gave, so a print made before the scheme came in
	// keeps its colour.
	const Color textColor = GetFgColor();
	qgui::Label::ApplySchemeSettings(pScheme);
	SetFgColor(textColor);
	m_hFont = pScheme->GetFont("Trebuchet24", false);
	SetFont(m_hFont);
}

void CCenterStringLabel::OnTick()
{
	SetVisible(ShouldDraw());
}

bool CCenterStringLabel::ShouldDraw()
{
	if (g_pEngineClient && g_pEngineClient->IsDrawingLoadingImage())
		return false;
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	return m_flRemoveTime > flNow;
}

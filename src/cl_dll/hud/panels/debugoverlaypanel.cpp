/*
 * Prints the debug overlay service's texts on a full-screen panel. The tick shows the panel only
 * while the service holds texts; a paint walks them by index, skips those without a screen
 * position and then has the service drop the expired ones.
 */
#include "cl_dll/hud/panels/debugoverlaypanel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/panels/colouredtext.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/boundinterfaces.h"

namespace
{
CDebugOverlayPanel g_DebugOverlayPanel;
} // namespace

IDebugOverlayPanel *g_pDebugOverlayPanel = &g_DebugOverlayPanel;

CDebugOverlay::CDebugOverlay(HPanel parent) : qgui::Panel(nullptr, GetPanelClassName())
{
	RegisterScreenPanelMaps<CDebugOverlay>();
	SetUpFullScreenPanel(*this, parent, Color(0, 0, 0, 0), TICK_INTERVAL_MS);
	if (IQGuiSchemeManager *pSchemes = qgui::scheme())
		SetScheme(pSchemes->LoadSchemeFromFile("resource/ClientScheme.res", "Client"));
}

CDebugOverlay::~CDebugOverlay() = default;

void CDebugOverlay::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	// Until this runs the font is 0, and DrawColouredText draws nothing.
	m_hFont = pScheme->GetFont("DebugOverlay", false);
}

bool CDebugOverlay::ShouldDraw() const
{
	return g_pDebugOverlay && g_pDebugOverlay->TextOverlayCount() > 0;
}

void CDebugOverlay::OnTick()
{
	SetVisible(ShouldDraw());
}

void CDebugOverlay::Paint()
{
	if (!g_pDebugOverlay)
		return;
	const int nTexts = g_pDebugOverlay->TextOverlayCount();
	for (int i = 0; i < nTexts; ++i)
	{
		const DebugOverlayText_t *pText = g_pDebugOverlay->TextOverlay(i);
		int x = 0;
		int y = 0;
		if (!pText || !g_pDebugOverlay->TextOverlayScreenPosition(*pText, x, y))
			continue;
		// The text goes in as an argument to "%s", so a percent sign in it is printed as it
		// stands. With y 100 and line offset 2 it lands at 126.
		DrawColouredText(m_hFont, x, y + LINE_SPACING * pText->m_nLineOffset, pText->m_Color[0], pText->m_Color[1],
						 pText->m_Color[2], pText->m_Color[3], "%s", pText->m_pszText ? pText->m_pszText : "");
	}
	// Removal waits until the loop is done, so the count and indices used there stay valid.
	g_pDebugOverlay->RemoveExpiredTextOverlays();
}

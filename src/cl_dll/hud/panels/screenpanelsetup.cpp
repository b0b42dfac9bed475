/*
 * Puts a panel under its parent and then into a draw-only state; both entry points end in the same
 * helper, so their settings stay alike.
 */
#include "cl_dll/hud/panels/screenpanelsetup.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/qguicursors.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"

namespace screenpanelsetup
{
// Everything of the set-up after the panel has its parent and bounds.
void MakeDrawOnly(qgui::Panel &panel, Color fgColor, int nTickIntervalMs)
{
	panel.SetVisible(false);
	panel.SetCursor(CURSOR_NONE);
	panel.SetKeyBoardInputEnabled(false);
	panel.SetMouseInputEnabled(false);
	panel.SetFgColor(fgColor);
	panel.SetPaintBackgroundEnabled(false);
	// The panel was hidden above, so it relies on this tick, or on a call of its own, to be shown.
	// Without a bound GUI interface no tick is requested.
	if (IQGui *pGui = qgui::iqgui())
		pGui->AddTickSignal(panel.GetPanelHandle(), nTickIntervalMs);
}
} // namespace screenpanelsetup

void GetScreenPanelScreenSize(int &nWide, int &nTall)
{
	// Zeroed first so that a missing surface gives defined sizes; the full-screen set-up then
	// makes a 0 x 0 panel.
	nWide = 0;
	nTall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(nWide, nTall);
}

void SetUpScreenPanel(qgui::Panel &panel, HPanel parent, Color fgColor, int nTickIntervalMs)
{
	panel.SetParentHandle(parent);
	screenpanelsetup::MakeDrawOnly(panel, fgColor, nTickIntervalMs);
}

void SetUpFullScreenPanel(qgui::Panel &panel, HPanel parent, Color fgColor, int nTickIntervalMs)
{
	panel.SetParentHandle(parent);
	int nScreenWide = 0;
	int nScreenTall = 0;
	GetScreenPanelScreenSize(nScreenWide, nScreenTall);
	panel.SetBounds(0, 0, nScreenWide, nScreenTall);
	screenpanelsetup::MakeDrawOnly(panel, fgColor, nTickIntervalMs);
}

// CHudAnimationInfo: a debugging element of the HUD. For one watched panel it
// lists every scriptable variable of the panel's class and of each base class
// with its current value, then the panel's position and size, so that an
// author of the HUD animation script can watch variables change. The console
// command "cl_animationinfo" NAME chooses the panel: the HUD element of that
// name, else the client's panel of that name at any depth; without a name the
// listing stops.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

class CHudAnimationInfo : public CHudElement, public qgui::Panel
{
public:
	explicit CHudAnimationInfo(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// The panel listed; null lists nothing.
	void SetWatch(qgui::Panel *pPanel) { m_hWatched = pPanel; }
	qgui::Panel *GetWatch() const { return m_hWatched.Get(); }

	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

private:
	// One line at the pen in the item font: a marker in the colour of a colour
	// variable (clear for other lines), then the text. The pen moves down a
	// line, to the top of a new column when the next would reach the bottom of
	// the screen.
	void PaintLine(int &x, int &y, const char *pszText, const Color *pLegendColor);
	// The map's class name, then its variables one line each, indented.
	void PaintMapVariables(int &x, int &y, qgui::Panel *pWatched, qgui::PanelAnimationMap *pMap);

	HFont m_LabelFont = 0;
	HFont m_ItemFont = 0;
	Color m_LabelColor;
	Color m_ItemColor;
	qgui::SafePanelRef m_hWatched;
};

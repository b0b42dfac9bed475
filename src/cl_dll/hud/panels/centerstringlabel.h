// CCenterStringLabel: the centre print's label, a screen-wide band across the
// middle of the screen showing one text in the scheme font "Trebuchet24" until
// its remove time; it checks ten times a second whether to show.
#pragma once

#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "interfaces/qguihandles.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/label.h"

// "scr_centertime": the seconds a centre text stays.
extern ConVar scr_centertime;

class CCenterStringLabel : public qgui::Label
{
public:
	// How often the label checks whether to show, in milliseconds.
	static constexpr int TICK_INTERVAL_MS = 100;

	explicit CCenterStringLabel(HPanel parent);

	static const char *GetPanelClassName() { return "CCenterStringLabel"; }
	static const char *GetPanelBaseClassName() { return "Label"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CCenterStringLabel>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CCenterStringLabel>(); }
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnTick() override;

	// Never while the engine shows its loading image; otherwise while the client
	// time is before the remove time.
	bool ShouldDraw();
	// The text shows while the client time is below it; 0 hides it.
	void SetRemoveTime(float flTime) { m_flRemoveTime = flTime; }

private:
	HFont m_hFont = 0;
	float m_flRemoveTime = 0.0f;
};

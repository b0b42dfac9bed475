// CFPSPanel: the tools-layer readout of the frame rate ("cl_showfps": 1 the
// rate of each frame, 2 a smoothed rate with the lowest and highest seen) and
// of the view ("cl_showpos": position, angles, speed), 300 pixels wide at the
// top right of its parent and, once it has its font, four lines tall. CFPS is
// the service behind IFPSPanel that owns it.
#pragma once

#include "cl_dll/hud/panels/ifpspanel.h"
#include "cl_dll/hud/panels/screenpanelowner.h"
#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

// What the readout remembers from frame to frame, one for the whole program.
struct FrameRateHistory_t
{
	// The engine's real time at the last paint; -1 before the first.
	float m_flLastRealTime = -1.0f;
	// The smoothed rate; -1 while not smoothing.
	float m_flSmoothedRate = -1.0f;
	int m_nLowestRate = 0;
	int m_nHighestRate = 0;
};
FrameRateHistory_t &FrameRateHistory();

// The colour of a frame rate by the material system's support level: green,
// yellow or red by the level's two limits.
Color FrameRateColour(int nRate, int nSupportLevel);

class CFPSPanel : public qgui::Panel
{
public:
	static constexpr int PANEL_WIDE = 300;
	// How often the panel decides whether to show, in milliseconds.
	static constexpr int TICK_INTERVAL_MS = 250;

	explicit CFPSPanel(HPanel parent);
	~CFPSPanel() override;

	static const char *GetPanelClassName() { return "CFPSPanel"; }
	static const char *GetPanelBaseClassName() { return "Panel"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CFPSPanel>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CFPSPanel>(); }
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnTick() override;
	void Paint() override;

	bool ShouldDraw() const;

private:
	HFont m_hFont = 0;
};

class CFPS final : public CScreenPanelOwner<IFPSPanel, CFPSPanel>
{
};

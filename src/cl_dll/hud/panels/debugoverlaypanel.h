// CDebugOverlay: the tools-layer panel that prints the engine debug overlay
// service's texts (entity texts, texts at world points, screen texts) where
// the service places them on the screen, each line of a text 13 pixels below
// the one before; it shows while the service holds any text. The service
// CDebugOverlayPanel behind IDebugOverlayPanel owns it.
#pragma once

#include "cl_dll/hud/panels/idebugoverlaypanel.h"
#include "cl_dll/hud/panels/screenpanelowner.h"
#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "interfaces/surfacefont.h"
#include "qgui2/controls/panel.h"

class CDebugOverlay : public qgui::Panel
{
public:
	// How far apart the lines of the texts are, in pixels.
	static constexpr int LINE_SPACING = 13;
	// How often the panel decides whether to show, in milliseconds.
	static constexpr int TICK_INTERVAL_MS = 250;

	explicit CDebugOverlay(HPanel parent);
	~CDebugOverlay() override;

	static const char *GetPanelClassName() { return "CDebugOverlay"; }
	static const char *GetPanelBaseClassName() { return "Panel"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CDebugOverlay>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CDebugOverlay>(); }
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnTick() override;
	void Paint() override;

	bool ShouldDraw() const;

private:
	HFont m_hFont = 0;
};

class CDebugOverlayPanel final : public CScreenPanelOwner<IDebugOverlayPanel, CDebugOverlay>
{
};

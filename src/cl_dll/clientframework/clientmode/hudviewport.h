// CHudViewport: the game's HUD viewport: a viewport without any of the
// standard viewport panels, which paints its background and gives the HUD its
// colours from its scheme.
#pragma once

#include "cl_dll/hud/baseviewport.h"

class CHudViewport final : public CBaseViewport
{
public:
	// Registers "CHudViewport", on "CBaseViewport", in the panel message-map and
	// animation-map dictionaries (once per process).
	CHudViewport();

	const char *GetPanelClassName() const override { return "CHudViewport"; }
	const char *GetPanelBaseClassName() const override { return "CBaseViewport"; }
	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// None of the standard panels.
	void CreateDefaultPanels() override {}
};

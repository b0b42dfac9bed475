// CHudViewport: the game's HUD viewport: a viewport without any of the
// standard viewport panels, which paints its background and gives the HUD its
// colours from its scheme. With the developer variable "hud_testviewport" on,
// a level start makes the standard panels, so that they can be looked at.
#pragma once

#include "cl_dll/viewport/baseviewport.h"

class CHudViewport final : public CBaseViewport
{
public:
	// Registers "CHudViewport", on "CBaseViewport", in the panel message-map and
	// animation-map dictionaries (once per process).
	CHudViewport();

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	// The plain panel's scheme handling, the HUD's colours from the scheme, then a painted background.
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The game has none of the standard viewport panels.
	void CreateDefaultPanels() override {}
	// With "hud_testviewport" on and no panel yet: the base viewport's default
	// panels, then "overview" and "team".
	void LevelInit() override;
};

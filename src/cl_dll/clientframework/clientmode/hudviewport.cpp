/*
 * Registers the viewport with the panel dictionaries, takes the HUD's colours from the scheme and,
 * on request, builds test panels at a level start.
 */
#include "cl_dll/clientframework/clientmode/hudviewport.h"

#include "cl_dll/hud/hudmanager.h"
#include "ostrum1/convar/convar.h"

namespace hudviewport
{
ConVar hud_testviewport("hud_testviewport", "0", FCVAR_CHEAT,
						"Non-zero: the next level start makes the standard viewport panels, to look at and test them.");
} // namespace hudviewport

CHudViewport::CHudViewport()
{
	// The function-local static runs the registration for the first viewport alone; later
	// constructions skip it.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudViewport", "CBaseViewport");
		qgui::RegisterPanelAnimationMap("CHudViewport", "CBaseViewport");
		return true;
	}();
	(void)s_bRegistered;
}

qgui::PanelMessageMap *CHudViewport::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudViewport");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudViewport::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudViewport");
	return s_pMap;
}

void CHudViewport::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	CBaseViewport::ApplySchemeSettings(pScheme);
	gHUD.InitColors(pScheme);
	SetPaintBackgroundEnabled(true);
}

void CHudViewport::LevelInit()
{
	if (!hudviewport::hud_testviewport.GetBool() || GetPanelCount() > 0)
		return;
	// The qualified call is needed because this class overrides CreateDefaultPanels with an empty
	// body, so an unqualified one would make nothing.
	CBaseViewport::CreateDefaultPanels();
	AddNewPanel(CreatePanelByName("overview"));
	AddNewPanel(CreatePanelByName("team"));
}

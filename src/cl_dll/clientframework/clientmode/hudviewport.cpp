#include "cl_dll/clientframework/clientmode/hudviewport.h"

#include "cl_dll/hud/hudmanager.h"
#include "qgui2/controls/panelmaps.h"

CHudViewport::CHudViewport()
{
	FindOrAddPanelMessageMap("CHudViewport")->m_pBaseMap = FindOrAddPanelMessageMap("CBaseViewport");
	FindOrAddPanelAnimationMap("CHudViewport")->m_pBaseMap = FindOrAddPanelAnimationMap("CBaseViewport");
}

void CHudViewport::ApplySchemeSettings(HScheme scheme)
{
	CBaseViewport::ApplySchemeSettings(scheme);
	gHUD.InitColors(scheme);
	SetPaintBackgroundEnabled(true);
}

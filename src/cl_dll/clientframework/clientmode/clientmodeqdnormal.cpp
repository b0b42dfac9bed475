/*
 * Builds the game's client mode on top of the shared one. The mode is a function-local static
 * whose constructor reads the game-interface and event-manager pointers, so the engine services
 * must be obtained before the first GetClientModeQDNormal call.
 */
#include "cl_dll/clientframework/clientmode/clientmodeqdnormal.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/hudviewport.h"
#include "cl_dll/hud/hudcredits.h"
#include "ostrum0/dbg.h"
#include "qgui2/controls/boundinterfaces.h"

namespace
{
HScheme g_hLegionScheme = 0;
}

ClientModeQDNormal::ClientModeQDNormal()
{
	CHudViewport *pViewport = new CHudViewport();
	// The base class owns the viewport from here on and deletes it.
	SetViewport(pViewport);
	pViewport->Start(g_pGameUIFuncs, g_pGameEventManager);
}

void ClientModeQDNormal::Init()
{
	ClientModeShared::Init();
	IQGuiSchemeManager *pSchemes = qgui::scheme();
	// A failed load leaves 0 and a warning; start-up goes on.
	g_hLegionScheme = pSchemes ? pSchemes->LoadSchemeFromFile("resource/LegionPanelScheme.res", "LegionScheme") : 0;
	if (!g_hLegionScheme)
		Warning("Couldn't load legion panel scheme!\n");
}

bool ClientModeQDNormal::ShouldDrawCrosshair()
{
	return !AreCreditsShowing();
}

HScheme GetLegionPanelScheme()
{
	return g_hLegionScheme;
}

ClientModeQDNormal *GetClientModeQDNormal()
{
	static ClientModeQDNormal s_ClientMode;
	return &s_ClientMode;
}

IClientMode *GetClientModeNormal()
{
	return GetClientModeQDNormal();
}

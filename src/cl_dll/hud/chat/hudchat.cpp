/*
 * Gives the base chat element its own class name for the message and animation maps, and supplies
 * a maker that creates it by that name; all chat behaviour is inherited.
 */
#include "cl_dll/hud/chat/hudchat.h"

#include "cl_dll/hud/hudtestelements.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

namespace hudchat
{
CHudTestElementMaker s_ChatTestMaker("CHudChat", []() -> CHudElement * { return new CHudChat("CHudChat"); });
} // namespace hudchat

CHudChat::CHudChat(const char *pszElementName) : CBaseHudChat(pszElementName)
{
	// The base constructor has already run, so the maps named here as the base are registered
	// first.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudChat", "CBaseHudChat");
		qgui::RegisterPanelAnimationMap("CHudChat", "CBaseHudChat");
		return true;
	}();
	(void)s_bRegistered;
}

qgui::PanelMessageMap *CHudChat::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudChat");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudChat::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudChat");
	return s_pMap;
}

/*
 * Ties an element's lifetime to the HUD manager's list and the game events, and its visibility to
 * its hidden bits.
 */
#include "cl_dll/hud/hudelement.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudmanager.h"
#include "interfaces/igameevents.h"

CHudElement::CHudElement(const char *pszElementName) : m_pszElementName(pszElementName)
{
}

CHudElement::~CHudElement()
{
	if (m_bRegistered)
		gHUD.RemoveHudElement(this);
	// Done whether or not the element ever listened, as no flag here records that.
	if (g_pGameEventManager)
		g_pGameEventManager->RemoveListener(this);
}

bool CHudElement::ShouldDraw()
{
	return !gHUD.IsHidden(m_iHiddenBits);
}
